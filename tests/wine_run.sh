#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: wine_run.sh PREFIX PROGRAM [ARGS...]
#
# PREFIX is the Wine prefix of the test build, made on first use (under a lock, so that tests
# started together wait for one another): the test fonts are linked into its windows/Fonts
# folder and the host's own fonts are hidden from Wine (fontconfig gets an empty configuration),
# so that GDI finds exactly the fonts a test installed. A persistent wineserver keeps each start
# at a fraction of a second. No Wine debug output; Mono and Gecko are never asked for.
#
# Environment: LINGBAN_TEST_FONTS (space-separated font files to install; default: the Chinese
# and Latin fonts the Linux tests use), WINE (default /usr/lib/wine/wine64).
set -euo pipefail
prefix=$1
shift
wine=${WINE:-$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)}
wineserver=${WINESERVER:-$(command -v wineserver || echo /usr/lib/wine/wineserver)}

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# An empty fontconfig configuration: Wine's GDI then sees only the prefix's own fonts.
mkdir -p "$prefix.fontconfig"
empty_fc=$prefix.fontconfig/fonts.conf
[ -f "$empty_fc" ] || printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' \
  "$prefix.fontconfig/cache" >"$empty_fc"
export FONTCONFIG_FILE=$empty_fc

fonts=${LINGBAN_TEST_FONTS:-"/usr/share/fonts/truetype/arphic/ukai.ttc /usr/share/fonts/truetype/arphic/uming.ttc
  /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
  /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/cns11643/TW-Kai-98_1.ttf
  /usr/share/fonts/truetype/cns11643/TW-Kai-Ext-B-98_1.ttf /usr/share/fonts/truetype/cns11643/TW-Kai-Plus-98_1.ttf
  /usr/share/fonts/truetype/cns11643/TW-Sung-98_1.ttf /usr/share/fonts/truetype/cns11643/TW-Sung-Ext-B-98_1.ttf
  /usr/share/fonts/truetype/cns11643/TW-Sung-Plus-98_1.ttf"}

(
  flock 9
  if [ ! -f "$prefix/.lingban-ready" ]; then
    mkdir -p "$prefix"
    "$wine" wineboot -i >/dev/null 2>&1 || true
    "$wineserver" -w
    fontdir=$prefix/drive_c/windows/Fonts
    mkdir -p "$fontdir"
    for f in $fonts; do
      [ -f "$f" ] && ln -sf "$f" "$fontdir/$(basename "$f")"
    done
    touch "$prefix/.lingban-ready"
  fi
) 9>"$prefix.lock"
# `wineserver -p` starts a persistent server, or does nothing when one already runs. It must not
# hold this script's output open: whoever reads it (ctest, a pipe) would wait for it forever.
"$wineserver" -p </dev/null >/dev/null 2>&1 || true
# The same for the prefix's background services, which the first program of a session starts:
# started here with no output of ours (a no-op when they run).
"$wine" wineboot </dev/null >/dev/null 2>&1 || true
exec "$wine" "$@"

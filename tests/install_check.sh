#!/usr/bin/env bash
# Installs lingban from a configured build folder into a temporary prefix and checks the result
# as a user of an installed copy meets it: every file in its place, the desktop file and the
# AppStream metadata pass their validators, the manual page renders without warnings, the bash
# completion offers the options, and the installed program (its folder not writable) answers
# --help, --version and --selftest, exports a board, and keeps its files in the XDG folders; run
# by root or the prefix's owner, who can write into its bin folder, it keeps them there too.
#
# Usage: install_check.sh BUILD_FOLDER   (builds the targets lingban and lingban_desktop_files
#                                         there first; needs desktop-file-utils, appstream, man-db)
# Prints what it checked and exits 0, or names the first failure and exits 1.
set -euo pipefail
build=${1:?usage: install_check.sh BUILD_FOLDER}
id=io.github.lingban.Lingban
started=$SECONDS

fail() {
  echo "install check: $*" >&2
  exit 1
}

cmake --build "$build" -j"$(nproc)" --target lingban lingban_desktop_files >/dev/null
work=$(mktemp -d /tmp/lingban-install.XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# ---- The installed files ------------------------------------------------------------------------
installed=(
  bin/lingban
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  share/man/man1/lingban.1
  share/bash-completion/completions/lingban
)
for size in 48 64 128 256; do
  installed+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${installed[@]}"; do
  [[ -f $prefix/$f ]] || fail "missing $f"
done
[[ -x $prefix/bin/lingban ]] || fail "bin/lingban is not executable"
for size in 48 64 128 256; do
  # PNG signature, then the IHDR chunk's width and height (big-endian, bytes 16..23).
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$png is not a PNG"
  read -r w h < <(od -An -j16 -N8 -tu1 "$png" | awk '{print $3*256+$4, $7*256+$8}')
  [[ $w == "$size" && $h == "$size" ]] || fail "$png is ${w}x$h, not ${size}x$size"
done

# ---- Validators, manual page, completion ----------------------------------------------------------
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
# The desktop ties the window (X11 class "lingban", set in src/app/run_app.cpp) to this entry.
grep -qx 'StartupWMClass=lingban' "$prefix/share/applications/$id.desktop" || fail "desktop file lacks StartupWMClass=lingban"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml")"
man_warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/lingban.1" 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "man page warnings: $man_warnings"
MANWIDTH=80 man -l "$prefix/share/man/man1/lingban.1" 2>/dev/null | grep -q -- '--export 版型' ||
  fail "man page lacks the --export entry"
# Every option carries the same description as in --help: each description line of the usage
# text (indented by six spaces) is on the page, so an option with an empty body fails.
man_text=$(MANWIDTH=400 man -l "$prefix/share/man/man1/lingban.1" 2>/dev/null | sed 's/^ *//')
while IFS= read -r line; do
  [[ $line == "      "* ]] || continue
  line=${line#"${line%%[! ]*}"}
  grep -qxF -- "$line" <<<"$man_text" || fail "man page lacks the option description line: $line"
done < <("$prefix/bin/lingban" --help)

completions() {  # the words the completion offers for a command line whose last word is being typed
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _lingban; echo "${COMPREPLY[*]}"' \
    _ "$prefix/share/bash-completion/completions/lingban" "$@"
}
[[ $(completions lingban --export '') == "poster single screen" ]] || fail "completion of --export modes"
[[ $(completions lingban --mode s) == "single screen" ]] || fail "completion of --mode words"
[[ $(completions lingban --ra) == "--radical" ]] || fail "completion of --ra"
[[ $(completions lingban --ver) == "--version" ]] || fail "completion of --ver"

# ---- The installed program, run by a user whose program folder is not writable --------------------
home=$work/home
mkdir -p "$home/.local/share/lingban"
# A word library of the user's own in the XDG data folder: one must-appear word shows that the
# installed program reads it ("@@ 必出詞 1 個" in the export report).
printf '@測試\n@@土地公\n平安 吉祥\n' >"$home/.local/share/lingban/詞庫.txt"
chmod a-w "$prefix/bin"
as_user=()
if [[ $(id -u) == 0 ]]; then
  # root may write anywhere; run as an ordinary user so the folder test means what it says.
  chown -R 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
run() {  # runs the installed program in $home with a clean environment; output on stdout
  (cd "$home" && env -i HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8 \
    ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} \
    ${XDG_EXTRA:+$XDG_EXTRA} "${as_user[@]}" lingban "$@")
}

out=$(run --help) || fail "--help exited $?"
grep -q '^用法：' <<<"$out" || fail "--help printed no usage"
grep -q 'XDG_CONFIG_HOME' <<<"$out" || fail "--help does not say where files live"
out=$(run --version) || fail "--version exited $?"
grep -qE '^澄曜-雲箋靈板 \(lingban\) [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out" || fail "--version printed: $out"
grep -qE '^建置日期：[0-9]{4}-[0-9]{2}-[0-9]{2}$' <<<"$out" || fail "--version has no build date: $out"
out=$(run --selftest) || fail "--selftest exited $?: $(tail -3 <<<"$out")"
out=$(run --export single --out "$home/board.pdf" --seed 42) || fail "export exited $?: $out"
[[ $(head -c 8 "$home/board.pdf") == "%PDF-1.4" ]] || fail "the exported board.pdf is not a PDF"
grep -q '^@@ 必出詞 1 個' <<<"$out" || fail "the word library in ~/.local/share/lingban was not read: $out"
[[ -d $home/.config/lingban && -d $home/.local/share/lingban ]] || fail "XDG folders were not made"
[[ $(ls -A "$prefix/bin") == lingban ]] || fail "files appeared beside the installed program: $(ls -A "$prefix/bin")"

# Explicit XDG folders are obeyed.
XDG_EXTRA="XDG_CONFIG_HOME=$home/cfg XDG_DATA_HOME=$home/dat"
run --export screen --w 320 --h 240 --out "$home/screen.png" --seed 1 >/dev/null || fail "screen export"
[[ -d $home/cfg/lingban && -d $home/dat/lingban ]] || fail "XDG_CONFIG_HOME / XDG_DATA_HOME not used"
unset XDG_EXTRA

# ---- The installed program, run by whoever can write into its bin folder --------------------------
# root after `sudo cmake --install`, or the owner of a prefix such as ~/.local: it is still an
# installed copy and keeps its files in the XDG folders, never beside itself.
chmod u+w "$prefix/bin"
as_user=()
home=$work/home-owner
mkdir -p "$home/.local/share/lingban"
printf '@測試\n@@土地公\n平安 吉祥\n' >"$home/.local/share/lingban/詞庫.txt"
[[ -w $prefix/bin ]] || fail "the bin folder should be writable for this run"
out=$(run --export single --out "$home/owner.pdf" --seed 7) || fail "export with a writable bin folder exited $?: $out"
grep -q '^@@ 必出詞 1 個' <<<"$out" ||
  fail "with a writable bin folder ($(id -un)) the word library in ~/.local/share/lingban was not read: $out"
[[ -d $home/.config/lingban ]] || fail "with a writable bin folder the XDG config folder was not made"
[[ $(ls -A "$prefix/bin") == lingban ]] ||
  fail "files appeared beside the installed program run by $(id -un): $(ls -A "$prefix/bin")"

echo "install check: passed in $((SECONDS - started)) s (${#installed[@]} files installed under a temporary prefix)"

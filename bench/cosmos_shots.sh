#!/usr/bin/env bash
# Screenshots of the window with each cosmos scene behind the full-screen board (paper strength 0,
# so the whole scene shows), one contact sheet of all of them, and the time of each run.
#
# For every scene N in 0..25 this runs `lingban --mode screen --cosmos N --paper 0 --shot` under
# Xvfb (its own, on a free display, unless DISPLAY is set), plus one run without the cosmos. A
# screenshot run draws a fixed number of frames, so (run time − plain run time) / frames is a
# rough time per frame of the scene in the window's preview.
#
# Usage: bench/cosmos_shots.sh [path to lingban, default build/window-rel/lingban] [sheet, default
#        docs/cosmos/window_shots.png]; SCENES="0 1 25" for fewer; KEEP=dir keeps the screenshots.
set -euo pipefail

exe=${1:-build/window-rel/lingban}
sheet=${2:-docs/cosmos/window_shots.png}
scenes=${SCENES:-$(seq 0 25)}
frames=${FRAMES:-9}  # frames of a screenshot run: eight, the picture, and closing
[ -x "$exe" ] || { echo "cosmos_shots.sh: no executable at $exe" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)

tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
cp "$exe" "$tmp/lingban"
c++ -std=c++20 -O2 "$here/bench/cosmos_window_sheet.cpp" $(pkg-config --cflags --libs cairo) -o "$tmp/sheet"

if [ -z "${DISPLAY:-}" ]; then
  n=150
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
  export DISPLAY=":$n"
fi
export ASAN_OPTIONS=detect_leaks=0

now() { date +%s.%N; }
shoot() {  # name, extra options...
  local name=$1
  shift
  local t0 t1
  t0=$(now)
  if ! "$tmp/lingban" --mode screen --paper 0 --shot "$tmp/$name.png" "$@" >/dev/null 2>"$tmp/$name.err"; then
    echo "$name: run failed" >&2
    cat "$tmp/$name.err" >&2
  fi
  [ -e "$tmp/$name.png.cosmos.log" ] && { echo "$name: shader build failed:" >&2; cat "$tmp/$name.png.cosmos.log" >&2; }
  t1=$(now)
  echo "$t0 $t1" | awk '{printf "%.3f", $2 - $1}'
}

plain=$(shoot plain)
printf "%-8s %7s s\n" plain "$plain"
args=()
for s in $scenes; do
  t=$(shoot "scene$s" --cosmos "$s")
  echo "$t $plain $frames" | awk -v s="$s" '{printf "scene %-2s %7.3f s   ~%5.0f ms per frame over the plain run\n", s, $1, ($1 - $2) * 1000 / $3}'
  args+=("$s=$tmp/scene$s.png")
done
mkdir -p "$(dirname "$sheet")"
"$tmp/sheet" "$sheet" 6 300 "${args[@]}"
echo "sheet: $sheet"
if [ -n "${KEEP:-}" ]; then
  mkdir -p "$KEEP"
  cp "$tmp"/*.png "$KEEP"/
fi

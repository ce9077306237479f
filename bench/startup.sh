#!/usr/bin/env bash
# Start-up time of the window (target: first frame within 1 s).
#
# The window is shown right after its first frame is drawn, so the moment the window system maps
# it is the first frame. For each product this runs `lingban --shot` a few times under Xvfb (its
# own, on a free display, unless DISPLAY is set) and reports
#   first frame: from the start of the process to the window being mapped (seen by xev);
#   whole run:   start, eight frames, the PNG picture and closing.
# The program runs from a copy in a temporary folder, which is its program folder.
#
# Usage: bench/startup.sh [path to lingban, default build/window-rel/lingban] ; RUNS=n for more runs.
set -euo pipefail

exe=${1:-build/window-rel/lingban}
runs=${RUNS:-5}
[ -x "$exe" ] || { echo "startup.sh: no executable at $exe (build it with -DCMAKE_BUILD_TYPE=Release)" >&2; exit 2; }

tmp=$(mktemp -d)
xvfb_pid=""
xev_pid=""
cleanup() {
  [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
cp "$exe" "$tmp/lingban"

if [ -z "${DISPLAY:-}" ]; then
  n=140
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
  export DISPLAY=":$n"
fi

now() { date +%s.%N; }

# Map events of top-level windows, one line per event, each stamped when it arrives.
events="$tmp/maps.txt"
: > "$events"
stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
  case "$line" in MapNotify*) echo "$(now)" >> "$events" ;; esac
done &
xev_pid=$!
sleep 0.3

stats() {  # min and median of the numbers on stdin
  sort -g | awk '{a[NR] = $1} END {printf "min %.3f s, median %.3f s", a[1], a[int((NR + 1) / 2)]}'
}

for mode in poster single screen; do
  firsts="$tmp/first_$mode"
  wholes="$tmp/whole_$mode"
  : > "$firsts"
  : > "$wholes"
  for _ in $(seq "$runs"); do
    before=$(wc -l < "$events")
    t0=$(now)
    "$tmp/lingban" --shot "$tmp/$mode.png" --mode "$mode" >/dev/null 2>&1
    t1=$(now)
    sleep 0.1
    mapped=$(tail -n +"$((before + 1))" "$events" | head -1)
    echo "$t1 - $t0" | bc -l >> "$wholes"
    [ -n "$mapped" ] && echo "$mapped - $t0" | bc -l >> "$firsts"
  done
  printf '%-7s first frame: %s   whole run: %s   (%d runs)\n' "$mode" "$(stats < "$firsts")" \
    "$(stats < "$wholes")" "$runs"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

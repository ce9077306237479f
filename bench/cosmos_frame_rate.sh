#!/usr/bin/env bash
# Frames a second of the full-screen view with the cosmos on, in the real window under Xvfb at
# 1920 × 1080 on Mesa's software renderer (LIBGL_ALWAYS_SOFTWARE=1, llvmpipe), without the frame
# budget ("before": the cosmos always at full resolution) and with it ("after"), and the time
# from a pointer move (xdotool) to the end of the first frame that saw the pointer there.
#
# Each run starts `lingban --mode screen --fullscreen --cosmos SCENE --paper 0.4` with the
# benchmark's frame log (LINGBAN_BENCH_FRAME_LOG, see src/app/cosmos_layer.h), lets it settle for
# SETTLE seconds, then moves the pointer MOVES times, one move every GAP seconds, and stops it.
# From the log: frames a second over the moves; per move, the time from just before xdotool is
# started to the start of the frame after the first frame whose pointer is the new position
# (that frame has been drawn and shown by then, so this is an upper bound, which also holds
# xdotool's own start-up, printed beside it); the factor in use;
# the program's CPU seconds per frame over the moves (all its threads, the renderer's included),
# which does not depend on what else the machine is doing: a 2-core machine to itself manages
# at most 2 / (CPU-s a frame) frames a second.
#
# Usage: bench/cosmos_frame_rate.sh [path to lingban, default build/rel/lingban]
#        SCENE=4 SETTLE=12 MOVES=8 GAP=1.5 RUNS="before after" KEEP=dir (keeps the logs)
#        STEP=6 keeps the "after" run at that step of the frame budget (6 is 12 %) instead of
#        letting the budget choose, to compare two builds at the same resolution
# Goal: at least 15 frames a second, pointer answered within 100 ms.
set -euo pipefail

exe=${1:-build/rel/lingban}
scene=${SCENE:-4}
settle=${SETTLE:-12}
moves=${MOVES:-8}
gap=${GAP:-1.5}
runs=${RUNS:-before after}
[ -x "$exe" ] || { echo "cosmos_frame_rate.sh: no executable at $exe" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "cosmos_frame_rate.sh: xdotool is missing" >&2; exit 2; }

tmp=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$tmp"/*.log "$tmp"/*.moves "$KEEP"/ 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

n=170
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
export DISPLAY=":$n" LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0

# User and system CPU time of a process and all its threads so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One run: $1 is "before" or "after"; writes $tmp/$1.log (frames) and $tmp/$1.moves (moves).
run() {
  local name=$1 dir="$tmp/$1"
  mkdir -p "$dir"
  cp "$exe" "$dir/lingban"  # its settings live beside it, so every run starts from the defaults
  : >"$tmp/$name.moves"
  local no_budget=0
  [ "$name" = before ] && no_budget=1
  xdotool mousemove 100 100
  local step=""
  [ "$name" = after ] && step=${STEP:-}
  LINGBAN_BENCH_NO_BUDGET=$no_budget LINGBAN_BENCH_STEP=$step LINGBAN_BENCH_FRAME_LOG="$tmp/$name.log" \
    "$dir/lingban" --mode screen --fullscreen --cosmos "$scene" --paper 0.4 >/dev/null 2>&1 &
  app_pid=$!
  sleep "$settle"
  echo "$(date +%s%N) $(cpu_ticks "$app_pid")" >"$tmp/$name.cpu"
  local i x y t0
  for i in $(seq "$moves"); do
    x=$((300 + (i * 157) % 1300)); y=$((200 + (i * 97) % 700))
    t0=$(date +%s%N)
    xdotool mousemove "$x" "$y"
    echo "$t0 $x $y $(date +%s%N)" >>"$tmp/$name.moves"
    sleep "$gap"
  done
  echo "$(date +%s%N) $(cpu_ticks "$app_pid")" >>"$tmp/$name.cpu"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# The figures of one run from its two files.
report() {
  local name=$1
  local tick cpu
  tick=$(getconf CLK_TCK)
  # CPU seconds the program used while the pointer moved, and that stretch of wall time.
  cpu=$(awk -v tick="$tick" 'NR == 1 { t0 = $1; c0 = $2 } NR == 2 { printf "%.3f %.3f", ($2 - c0) / tick, ($1 - t0) / 1e9 }' "$tmp/$name.cpu")
  awk -v name="$name" -v cpu="$cpu" '
    FNR == NR { mt[++nm] = $1; mx[nm] = $2; my[nm] = $3; ma[nm] = $4; next }
    { t[++nf] = $1; x[nf] = $2; y[nf] = $3; pct[nf] = $4 }
    END {
      if (nf < 2 || nm < 1) { printf "%-7s no frames logged\n", name; exit }
      # Frames a second between the first move and the last frame.
      c = 0; for (i = 1; i <= nf; i++) if (t[i] >= mt[1]) { if (!c) first = i; c++ }
      fps = c > 1 ? (c - 1) / ((t[nf] - t[first]) / 1e9) : 0
      worst = 0; sum = 0; got = 0; missed = 0
      for (k = 1; k <= nm; k++) {
        seen = 0
        for (i = 1; i < nf; i++) {
          if (t[i] >= mt[k] && x[i] == mx[k] && y[i] == my[k]) { seen = i; break }
        }
        if (!seen) { missed++; continue }
        ms = (t[seen + 1] - mt[k]) / 1e6
        lat[++got] = ms; sum += ms; if (ms > worst) worst = ms
        xd = (ma[k] - mt[k]) / 1e6; xsum += xd
      }
      # Median of the answered moves.
      for (i = 1; i <= got; i++) for (j = i + 1; j <= got; j++) if (lat[j] < lat[i]) { s = lat[i]; lat[i] = lat[j]; lat[j] = s }
      med = got ? (got % 2 ? lat[(got + 1) / 2] : (lat[got / 2] + lat[got / 2 + 1]) / 2) : 0
      printf "%-7s %6.1f frames/s  pointer: median %6.0f ms, worst %6.0f ms (%d of %d moves seen)  factor at the end %d %%\n",
             name, fps, med, worst, got, nm, pct[nf]
      if (got) printf "        (xdotool itself took %.0f ms a move on average, counted in the pointer times)\n", xsum / got
      split(cpu, cw, " ")
      inwin = 0; for (i = 1; i <= nf; i++) if (t[i] >= mt[1]) inwin++
      if (inwin > 0 && cw[2] > 0) printf "        %.3f CPU-s a frame (%.2f CPU-s over %.1f s, %d frames)\n", cw[1] / inwin, cw[1], cw[2], inwin
      if (missed) printf "        %d moves never showed in a frame\n", missed
    }' "$tmp/$name.moves" "$tmp/$name.log"
}

echo "full-screen view, cosmos scene $scene, 1920 x 1080, $(glxinfo -B 2>/dev/null | sed -n 's/.*OpenGL renderer string: //p' || true)"
for r in $runs; do run "$r"; done
for r in $runs; do report "$r"; done

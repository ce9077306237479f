#!/usr/bin/env bash
# The export speed table in one run: each command-line export of a Release build (best wall time
# of the runs, CPU time and peak memory of that run, from /usr/bin/time -v) beside zlib level 6
# alone compressing, on one thread, the data the file holds (bench/zlib6_alone: the PDF's grey
# samples, the PNG's pixels filtered by libpng's default rule), the ratio export ÷ zlib-6, and the
# file's size against zlib-6's output on that data (the compressed bytes are the most of a file).
# The paper PNG exports write numbered sheets: their sizes and zlib-6's times are summed.
#
#   bench/export_table.sh [build folder] [runs] [other lingban to compare]
#
# The build folder must hold `lingban` and `bench/zlib6_alone` (configure with
# -DCMAKE_BUILD_TYPE=Release -DLINGBAN_BENCH=ON). With a third argument the same exports of that
# program (an older build, say) are timed too, in the same run, and shown on their own lines.
set -euo pipefail

build=${1:-build/rel}
runs=${2:-3}
other=${3:-}
exe="$build/lingban"
zlib6="$build/bench/zlib6_alone"
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
[ -x "$zlib6" ] || { echo "no $zlib6" >&2; exit 2; }
[ -z "$other" ] || [ -x "$other" ] || { echo "no $other" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds from /usr/bin/time's "h:mm:ss" or "m:ss.ss".
wall_of() {
  grep "Elapsed (wall clock)" "$1" | awk '{print $NF}' |
    awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }'
}

# best_of PROGRAM OUT ARGS...: prints "wall cpu peakMB" of the fastest of the runs.
best_of() {
  local prog=$1 out=$2
  shift 2
  local best="" line
  for _ in $(seq 1 "$runs"); do
    /usr/bin/time -v -o "$work/time.txt" "$prog" "$@" --out "$out" > /dev/null
    local wall user sys rss
    wall=$(wall_of "$work/time.txt")
    user=$(grep "User time" "$work/time.txt" | awk '{print $NF}')
    sys=$(grep "System time" "$work/time.txt" | awk '{print $NF}')
    rss=$(grep "Maximum resident" "$work/time.txt" | awk '{print $NF}')
    line="$wall $(echo "$user + $sys" | bc) $((rss / 1024))"
    if [ -z "$best" ] || [ "$(echo "$wall < ${best%% *}" | bc)" = 1 ]; then best=$line; fi
  done
  echo "$best"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)   cores: $(nproc)   runs: $runs (best wall shown)"
printf '%-26s %-9s %9s %9s %9s %11s %12s %9s %12s %9s\n' work program "wall s" "cpu s" "peak MB" "file bytes" "zlib-6 s" ratio \
  "zlib-6 bytes" "size"

row() {
  local name=$1 file=$2
  shift 2
  local progs=("$exe")
  [ -z "$other" ] || progs+=("$other")
  local label=this
  for prog in "${progs[@]}"; do
    local out="$work/$label-$file"
    read -r wall cpu mb < <(best_of "$prog" "$out" "$@")
    # The files written: the one named, or the numbered sheets a paper PNG export makes of it.
    local files=("$out")
    [ -e "$out" ] || files=("${out%.png}"_*.png)
    # zlib-6 alone on the files' data (the same samples; the PNG's pixels as libpng filters
    # them), seconds and bytes summed over the sheets.
    local z=0 zbytes=0 bytes=0 f zs zb
    for f in "${files[@]}"; do
      read -r zs zb < <("$zlib6" "$f" "$runs")
      z=$(echo "$z + $zs" | bc)
      zbytes=$((zbytes + zb))
      bytes=$((bytes + $(stat -c %s "$f")))
    done
    printf '%-26s %-9s %9s %9s %9s %11s %12s %9s %12s %9s\n' "$name" "$label" "$wall" "$cpu" "$mb" "$bytes" \
      "$z" "$(echo "scale=2; $wall / $z" | bc)" "$zbytes" "$(echo "scale=3; $bytes / $zbytes" | bc)"
    label=other
  done
}

row "poster PDF 4 × A4"        poster.pdf  --export poster --seed 42
row "poster PDF 4 × A3"        a3.pdf      --export poster --seed 42 --a3
row "screen PNG 3840 × 2160"   s4k.png     --export screen --seed 11 --w 3840 --h 2160
row "screen PNG 8192 × 8192"   s8k.png     --export screen --seed 11 --w 8192 --h 8192
row "single sheet PNG 150 dpi"  single.png  --export single --seed 42
row "poster PNG 4 × A4 150 dpi" posterp.png --export poster --seed 42
row "poster PNG 4 × A3 150 dpi" a3p.png     --export poster --seed 42 --a3

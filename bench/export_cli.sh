#!/usr/bin/env bash
# Times the command-line poster export (four A4 sheets at 300 dpi) of a Release build and compares
# it with zlib level 6 alone compressing the same grey samples.
#
#   bench/export_cli.sh [build folder] [runs]
#
# The build folder must hold `lingban` and `bench/render_bench` (configure with
# -DCMAKE_BUILD_TYPE=Release -DLINGBAN_BENCH=ON). Reports wall time (best and median of the runs),
# CPU time, peak memory, the machine's load, and the ratio export ÷ zlib-6.
set -euo pipefail

build=${1:-build/render-rel}
runs=${2:-5}
exe="$build/lingban"
bench="$build/bench/render_bench"
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
[ -x "$bench" ] || { echo "no $bench" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)   cores: $(nproc)"

walls=()
for i in $(seq 1 "$runs"); do
  /usr/bin/time -v -o "$work/time.txt" "$exe" --export poster --out "$work/x.pdf" --seed 42 > "$work/out.txt"
  wall=$(grep "Elapsed (wall clock)" "$work/time.txt" | awk '{print $NF}' | awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')
  user=$(grep "User time" "$work/time.txt" | awk '{print $NF}')
  sys=$(grep "System time" "$work/time.txt" | awk '{print $NF}')
  rss=$(grep "Maximum resident" "$work/time.txt" | awk '{print $NF}')
  walls+=("$wall")
  echo "run $i: wall ${wall} s, cpu $(echo "$user + $sys" | bc) s, peak memory $((rss / 1024)) MB;  $(tail -n1 "$work/out.txt")"
done
sorted=$(printf '%s\n' "${walls[@]}" | sort -g)
best=$(echo "$sorted" | head -n1)
median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
echo "export wall: best ${best} s, median ${median} s   ($(stat -c %s "$work/x.pdf") bytes)"

# zlib level 6 alone on the same four grey pages (one thread), from the benchmark program.
zlib_ms=$("$bench" --benchmark_filter='BM_PosterCompressZlib6$' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  grep '_median' | cut -d, -f3)
echo "zlib level 6 alone on the same grey samples: ${zlib_ms} ms (median of 3)"
echo "ratio export/zlib6: best $(echo "scale=2; $best * 1000 / $zlib_ms" | bc), median $(echo "scale=2; $median * 1000 / $zlib_ms" | bc)"

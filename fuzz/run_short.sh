#!/usr/bin/env bash
# Builds every fuzzer (fuzz/*_fuzz.cpp) with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in one build folder, then runs each for a while from its seed corpus fuzz/corpus/<name>. New
# inputs go to a scratch folder, so the seed corpora in the tree stay as they are. Stops at the
# first fuzzer that finds something (its crash input is left in the current folder).
# Usage: fuzz/run_short.sh [seconds per fuzzer, default 20] [fuzzer name …]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
shift || true
build="$root/build/fuzz"
if [ "$#" -gt 0 ]; then
  names=("$@")
else
  names=()
  for src in "$root"/fuzz/*_fuzz.cpp; do names+=("$(basename "$src" .cpp)"); done
fi
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DLINGBAN_FUZZ=ON -DLINGBAN_SANITIZE=ON -DLINGBAN_TESTS=OFF \
  -DLINGBAN_APP=OFF >/dev/null
cmake --build "$build" -j2 --target "${names[@]}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for name in "${names[@]}"; do
  corpus="$root/fuzz/corpus/${name%_fuzz}"
  mkdir -p "$work/$name"
  echo "== $name: ${seconds} s"
  # -timeout: every real input takes milliseconds, and a parser that is not linear takes far
  # longer on the 64 KB inputs -max_len allows; 5 s leaves room for a busy machine (the
  # sanitizer's own bookkeeping once stalled a 44 ms input past 1 s). -malloc_limit_mb: no input
  # may make one allocation of more than 256 MB (a tiny file must not claim a huge image).
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=5 -max_len=65536 -malloc_limit_mb=256 \
    -print_final_stats=1 "$work/$name" "$corpus"
done

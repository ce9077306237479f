#!/usr/bin/env bash
# Builds the settings-reader fuzzer with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# on) and runs it for about a minute from the seed corpus. New inputs go to a scratch folder, so
# the seed corpus in the tree stays as it is. Usage: fuzz/run_short.sh [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build/fuzz"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DLINGBAN_FUZZ=ON -DLINGBAN_SANITIZE=ON -DLINGBAN_TESTS=OFF \
  -DLINGBAN_APP=OFF >/dev/null
cmake --build "$build" -j2 --target settings_reader_fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# -timeout: any single input taking a second means the reader is not linear; -max_len lets
# inputs grow well past a real settings file.
"$build/fuzz/settings_reader_fuzz" -max_total_time="$seconds" -timeout=1 -max_len=65536 \
  -print_final_stats=1 "$work" "$root/fuzz/corpus/settings"

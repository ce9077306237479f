#!/usr/bin/env bash
# Installs what is missing, builds lingban with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup
jobs=$(nproc)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DLINGBAN_SANITIZE=ON -DLINGBAN_TESTS=ON >/dev/null
cmake --build build/asan -j"$jobs" --target lingban lingban_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan -j"$jobs" --output-on-failure --timeout 600

# Install check: `cmake --install` of the ASan build into a temporary prefix, the desktop-file and
# AppStream validators, the manual page, the completion, and the installed program run as a user.
bash tests/install_check.sh build/asan

# A short fuzzing run of the settings reader (clang's libFuzzer) from the seed corpus.
bash fuzz/run_short.sh 30

#!/usr/bin/env bash
# Installs what is missing, builds lingban with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test, then builds the Windows program and checks it under Wine (docs/windows.md);
# LINGBAN_WINDOWS_TESTS=0 leaves the Windows part out.
set -euo pipefail
cd "$(dirname "$0")"
windows=${LINGBAN_WINDOWS_TESTS:-1}
if [ "$windows" = 1 ]; then
  bash scripts/setup --test --windows
  # Dear ImGui's source first: the Linux configure and the Windows build share its private apt
  # folder, which must not be written by two at once.
  bash scripts/fetch-imgui >/dev/null
  # The Windows build's libraries (fetched Debian sources, built static into build/win/prefix) are
  # built beside the Linux part, at low priority: they take the time the Linux tests leave idle.
  mkdir -p build/win
  nice -n 10 scripts/build-windows --deps >build/win/deps.log 2>&1 &
  windows_deps=$!
else
  bash scripts/setup --test
fi
jobs=$(nproc)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DLINGBAN_SANITIZE=ON -DLINGBAN_TESTS=ON >/dev/null
cmake --build build/asan -j"$jobs" --target lingban lingban_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan -j"$jobs" --output-on-failure --timeout 600

# Install check: `cmake --install` of the ASan build into a temporary prefix, the desktop-file and
# AppStream validators, the manual page, the completion, and the installed program run as a user.
bash tests/install_check.sh build/asan

# ---- Fuzzing and ThreadSanitizer ---------------------------------------------------------------
# ThreadSanitizer on the tests where threads share one font: an export beside the preview while
# the font is swapped, many threads on one glyph cache, banded drawing, PDF sheets on several
# threads. Its own build folder, no window and no AddressSanitizer (the two do not mix).
# -O1 -g1: the level ThreadSanitizer is meant for, and a minute quicker to build than -O2 -g.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DLINGBAN_TSAN=ON -DLINGBAN_TESTS=ON -DLINGBAN_APP=OFF >/dev/null
cmake --build build/tsan -j"$jobs" --target lingban_tests_export lingban_tests_raster lingban_tests_pdf
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan_suppressions.txt"
build/tsan/tests/lingban_tests_export --gtest_filter='SharedFont.*:ExportWorker.*:SheetImage.*'
build/tsan/tests/lingban_tests_raster --gtest_filter='GlyphRasterizer.ManyThreadsShareOneFont:BoardImage.Threads*'
build/tsan/tests/lingban_tests_pdf --gtest_filter='Pdf.Parallel*'

# Every fuzzer for a short while from its seed corpus (10 s each; longer runs by hand).
bash fuzz/run_short.sh 10

# ---- Windows ------------------------------------------------------------------------------------
# The Windows program cross-built with MinGW-w64 and checked under Wine: its core tests, the
# self-check, Chinese file names, exports compared with this Linux build's (build/asan), the
# window, the installer.
if [ "$windows" = 1 ]; then
  if ! wait "$windows_deps"; then
    tail -40 build/win/deps.log >&2
    echo "test.sh: the Windows build's libraries did not build (build/win/deps.log)" >&2
    exit 1
  fi
  grep '^\[build-windows' build/win/deps.log >&2 || true
  LINUX_BUILD=build/asan bash tests/windows_check.sh
fi

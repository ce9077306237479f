#!/usr/bin/env bash
# The window of the Windows program under Wine on a virtual display (Xvfb, Mesa's OpenGL through
# Wine's opengl32): `lingban.exe --shot` opens it, draws the panel and the board with the test
# prefix's Chinese fonts, saves the window as a PNG and closes. The picture must be the window's
# full size, the same size as the Linux program's picture of the same start (the same seed) on
# the same display, and the same picture but for a few pixels (at most
# LINGBAN_WINDOW_MAX_PIXELS_PERMILLE per mille, default 5: antialiased edges and the status
# line's folder names may differ). The pictures stay in BUILD_DIR/window-check/ to be looked at. On the same display, the system's save
# dialog is opened, answered and cancelled (the NativeSaveDialog tests, which need a display).
# Usage: 20-window-shot.sh BUILD_DIR WINEPREFIX   (LINUX_BUILD: the Linux build, default build/asan)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: 20-window-shot.sh BUILD_DIR WINEPREFIX}
prefix=${2:?usage: 20-window-shot.sh BUILD_DIR WINEPREFIX}
linux_build=${LINUX_BUILD:-build/asan}
[[ $linux_build = /* ]] || linux_build=$root/$linux_build
out=$build/window-check
seed=20261215
max_permille=${LINGBAN_WINDOW_MAX_PIXELS_PERMILLE:-5}
rm -rf "$out"
mkdir -p "$out"

fail() {
  echo "window check: $*" >&2
  exit 1
}
[[ -x /usr/bin/Xvfb ]] || fail "Xvfb is not installed"

# A display of our own; Xvfb writes its number when it is ready.
Xvfb -displayfd 4 -screen 0 1400x1000x24 -nolisten tcp 4>"$out/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 1 600); do
  [[ -s $out/display ]] && break
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start"
  sleep 0.1
done
display=:$(tr -d '\n' <"$out/display")
[[ $display != : ]] || fail "Xvfb gave no display number"

# A Wine prefix of the window check's own, booted on this display. A prefix first booted with no
# display (the core tests' ctest runs without one) keeps a 1024 × 768 desktop in its registry, and
# Wine then caps every window at that size plus its frame: the 1280 × 860 window came out
# 1028 × 753 whatever the display's size.
prefix=$out/wineprefix
rm -rf "$prefix" "$prefix.fontconfig" "$prefix.lock"

# The Windows program: its files in that prefix's %APPDATA% (a fresh start of the window).
status=0
DISPLAY=$display timeout 300 "$root/tests/wine_run.sh" "$prefix" "$build/lingban.exe" --mode poster \
  --seed "$seed" --shot "Z:${out//\//\\}\\windows.png" >"$out/windows.log" 2>&1 || status=$?
[[ $status == 0 ]] || fail "lingban.exe --shot exited $status: $(tail -3 "$out/windows.log")"
[[ -s $out/windows.png ]] || fail "lingban.exe --shot wrote no picture"
[[ $(head -c 8 "$out/windows.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "windows.png is not a PNG"
size() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }
win_size=$(size "$out/windows.png")
echo "window check: lingban.exe --shot under Wine: a $win_size picture"

# The Linux program on the same display, with folders of its own.
if [[ -x $linux_build/lingban && -x $linux_build/tests/lingban_image_diff ]]; then
  home=$out/linux-home
  mkdir -p "$home"
  # No leak report at exit, as in the window tests: the OpenGL driver's own allocations are not
  # this program's.
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data ASAN_OPTIONS=detect_leaks=0 \
    timeout 300 "$linux_build/lingban" --mode poster --seed "$seed" --shot "$out/linux.png" >"$out/linux.log" 2>&1 ||
    fail "the Linux program's --shot failed: $(tail -3 "$out/linux.log")"
  linux_size=$(size "$out/linux.png")
  [[ $win_size == "$linux_size" ]] || fail "the Windows window is $win_size, the Linux one $linux_size"
  diff_status=0
  diff_text=$("$linux_build/tests/lingban_image_diff" "$out/linux.png" "$out/windows.png") || diff_status=$?
  [[ $diff_status != 2 ]] || fail "the pictures cannot be compared: $diff_text"
  echo "window check: against the Linux window ($linux_size, seed $seed): $diff_text"
  if [[ $diff_status == 1 ]]; then
    read -r differing total < <(sed -n 's/^differ: \([0-9]*\) of \([0-9]*\) pixels.*/\1 \2/p' <<<"$diff_text")
    [[ -n ${differing:-} ]] || fail "cannot read the difference: $diff_text"
    (( differing * 1000 <= total * max_permille )) ||
      fail "the Windows window differs from the Linux one in more than $max_permille per mille of its pixels"
  fi
fi

# The save dialog's tests, which the core tests skip for want of a display.
platform_tests=$build/tests/lingban_tests_platform.exe
if [[ -f $platform_tests ]]; then
  status=0
  DISPLAY=$display timeout 300 "$root/tests/wine_run.sh" "$prefix" "$platform_tests" \
    --gtest_filter='NativeSaveDialog.*' >"$out/save-dialog.log" 2>&1 || status=$?
  [[ $status == 0 ]] || fail "the save dialog's tests failed: $(tr -d '\r' <"$out/save-dialog.log" | tail -5)"
  grep -q 'PASSED.*2 tests' "$out/save-dialog.log" || fail "the save dialog's tests did not run: $(tail -3 "$out/save-dialog.log")"
  echo "window check: the system's save dialog answers and cancels under Wine"
fi

#!/usr/bin/env bash
# The Windows part of the checks: builds the Windows program and its test programs with
# scripts/build-windows and runs, under Wine (WINEDEBUG=-all, a test prefix of its own under
# build/win/release/wineprefix, the host's fonts hidden):
#   1. the core test programs through ctest (CMAKE_CROSSCOMPILING_EMULATOR);
#   2. lingban.exe --selftest, which must pass every check;
#   3. the settings file, a saved configuration named 測試 and the print folder written by the
#      Windows program, found under their Chinese names from the Linux side;
#   4. batch exports of every product for several seeds, compared with the Linux build's
#      (tests/windows_compare.sh; LINUX_BUILD names the Linux build folder, default build/asan);
#   5. the checks other parts add: every executable tests/windows_check.d/*.sh, run in name order
#      with the release build folder and the Wine prefix as arguments (the installer, the window).
# Prints the time of each step. Usage: tests/windows_check.sh   (from anywhere)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bld=build/win/release
prefix=$root/$bld/wineprefix
linux_build=${LINUX_BUILD:-build/asan}
export WINEDEBUG=-all
t_all=$(date +%s)
timed() {  # timed LABEL COMMAND...: runs the command and prints how long it took
  local label=$1 t0; shift
  t0=$(date +%s)
  "$@"
  echo "windows: $label took $(( $(date +%s) - t0 )) s" >&2
}

timed "build (libraries, lingban.exe, test programs)" scripts/build-windows --tests
test -f "$bld/lingban.exe"
# Nothing but Windows' own DLLs.
dlls=$(x86_64-w64-mingw32-objdump -p "$bld/lingban.exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for d in $dlls; do
  case $d in
    kernel32.dll|user32.dll|gdi32.dll|shell32.dll|ole32.dll|oleaut32.dll|advapi32.dll|comdlg32.dll|\
    imm32.dll|opengl32.dll|dwmapi.dll|msvcrt.dll|ws2_32.dll|shlwapi.dll|uuid.dll|comctl32.dll|\
    version.dll|msimg32.dll|winmm.dll|uxtheme.dll|bcrypt.dll|api-ms-win-*) ;;
    *) echo "windows: lingban.exe needs $d, which Windows does not bring" >&2; exit 1 ;;
  esac
done
echo "windows: lingban.exe needs only $(echo $dlls | tr ' ' ',')" >&2

timed "core tests under Wine" ctest --test-dir "$bld" -j"$(nproc)" --output-on-failure

selftest=$(tests/wine_run.sh "$prefix" "$bld/lingban.exe" --selftest | tr -d '\r') || true
last=$(tail -1 <<<"$selftest")
echo "windows: lingban.exe --selftest: $last" >&2
if ! [[ $last =~ ^([0-9]+)\ 項檢查，0\ 項失敗$ ]] || [ "$(grep -c '^\[OK\] ' <<<"$selftest")" != "${BASH_REMATCH[1]}" ]; then
  echo "$selftest" >&2
  echo "windows: --selftest did not pass every check" >&2
  exit 1
fi

# "--out -": the file on standard output in binary mode (no CR inserted before a line feed), the
# report on standard error.
piped=$root/$bld/stdout-check
rm -rf "$piped"; mkdir -p "$piped"
tests/wine_run.sh "$prefix" "$bld/lingban.exe" --export single --vector --seed 7 --out - \
  >"$piped/board.pdf" 2>"$piped/report.txt"
tests/wine_run.sh "$prefix" "$bld/lingban.exe" --export single --vector --seed 7 --out "Z:$piped/named.pdf" \
  >/dev/null 2>&1
[ "$(head -c 5 "$piped/board.pdf")" = "%PDF-" ] || { echo "windows: --out - wrote no PDF" >&2; exit 1; }
cmp -s "$piped/board.pdf" "$piped/named.pdf" ||
  { echo "windows: the PDF on standard output differs from the one written to a file" >&2; exit 1; }
grep -q "已輸出" "$piped/report.txt" || { echo "windows: --out - put no report on standard error" >&2; exit 1; }
echo "windows: --out - writes the same PDF as a named file, the report on standard error" >&2

# Chinese names written under Wine, as the Linux side sees them.
names=$root/$bld/names-check
rm -rf "$names"; mkdir -p "$names"
tests/wine_run.sh "$prefix" "$bld/tests/lingban_test_writer.exe" names "Z:$names" | tr -d '\r'
for expected in "設定.ini" "配置/測試.ini" "輸出"; do
  if [ ! -e "$names/$expected" ]; then
    echo "windows: $expected is missing; the folder holds:" >&2; find "$names" >&2; exit 1
  fi
done
echo "windows: 設定.ini, 配置/測試.ini and 輸出/ written under Wine with their Chinese names" >&2

if [ -x "$linux_build/lingban" ] && [ -x "$linux_build/tests/lingban_image_diff" ]; then
  timed "Linux and Windows exports compared" tests/windows_compare.sh "$root/$linux_build/lingban" \
    "Z:$root/$bld/lingban.exe" "$prefix" "$root/$linux_build/tests/lingban_image_diff" "$root/build/win/compare"
else
  echo "windows: no Linux build in $linux_build (lingban and tests/lingban_image_diff): exports not compared" >&2
  exit 1
fi

for hook in tests/windows_check.d/*.sh; do
  [ -x "$hook" ] || continue
  timed "$(basename "$hook")" "$hook" "$root/$bld" "$prefix"
done

WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
echo "windows: all checks passed in $(( $(date +%s) - t_all )) s" >&2

#!/usr/bin/env bash
# The same boards on Linux and Windows: runs batch exports of every product for several seeds
# with the Linux build and with the Windows build (under Wine), and compares them.
#
#   windows_compare.sh LINUX_EXE WINDOWS_EXE WINEPREFIX IMAGE_DIFF OUT_DIR [SEED...]
#
# Both programs run in folders of their own under OUT_DIR (linux/, windows/) with the same
# relative output names, so their reports can be compared as they are. For each seed and product:
#   - the report on standard output and the board's characters (--text) must be identical;
#   - every file is compared byte for byte; PNG files that differ are compared pixel by pixel
#     (IMAGE_DIFF), PDF files that differ are drawn with pdftoppm and compared the same way.
# Prints one line per file and a summary; exit status 1 when a report or a board's text differs,
# or when a file's pixels differ in more than LINGBAN_COMPARE_MAX_PIXELS_PERMILLE per mille of
# them (default 0.1) or by more than LINGBAN_COMPARE_MAX_CHANNEL_DIFFERENCE in one channel
# (default 1). Measured: MinGW's sin, cos, atan2 and hypot differ from glibc's in the last bits,
# which moves the antialiasing of a few edge pixels by one level (0.0001 to 0.0019 % of a page's
# pixels, never more than 1 of 255 in one channel); the boards themselves are identical.
set -uo pipefail
linux_exe=$1 windows_exe=$2 wineprefix=$3 image_diff=$4 out=$5
shift 5
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 42 20261215)
here=$(cd "$(dirname "$0")" && pwd)
max_permille=${LINGBAN_COMPARE_MAX_PIXELS_PERMILLE:-0.1}
max_channel=${LINGBAN_COMPARE_MAX_CHANNEL_DIFFERENCE:-1}

# name | options (the output name is added)
products=(
  "single-png|--export single --out single.png"
  "single-pdf|--export single --out single.pdf"
  "vector-pdf|--export single --vector --out vector.pdf"
  "screen-png|--export screen --out screen.png"
  "poster-png|--export poster --out poster.png"
  "poster-pdf|--export poster --out poster.pdf"
  "onepage-pdf|--export poster --one-page --a3 --out onepage.pdf"
  "grid-png|--export single --grid --radical --fill --out grid.png"
)

rm -rf "$out"
mkdir -p "$out/linux" "$out/windows"
failures=0 files=0 same=0 pixel_same=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
report() { tr -d '\r' <"$1/report.txt" | sed 's/[0-9.]* 秒）/秒）/'; }

for seed in "${seeds[@]}"; do
  for entry in "${products[@]}"; do
    name=${entry%%|*} opts=${entry#*|}
    for side in linux windows; do
      dir=$out/$side/$seed-$name
      mkdir -p "$dir"
      # shellcheck disable=SC2086
      if [ $side = linux ]; then
        (cd "$dir" && "$linux_exe" $opts --seed "$seed" --text board.txt >report.txt 2>stderr.txt)
      else
        (cd "$dir" && "$here/wine_run.sh" "$wineprefix" "$windows_exe" $opts --seed "$seed" --text board.txt \
           >report.txt 2>stderr.txt)
      fi
      echo $? >"$dir/status"
    done
    l=$out/linux/$seed-$name w=$out/windows/$seed-$name
    # Reports: Windows ends lines with CRLF in its text-mode output, and the time each export
    # took ("（1.80 秒）") is the machine's, not the board's.
    if ! diff -q <(report "$l") <(report "$w") >/dev/null; then
      fail "seed $seed $name: reports differ"; diff <(report "$l") <(report "$w") | head -5
    fi
    if ! cmp -s "$l/status" "$w/status"; then
      fail "seed $seed $name: exit status $(cat "$l/status") on Linux, $(cat "$w/status") on Windows"
    fi
    if ! cmp -s "$l/board.txt" "$w/board.txt"; then
      fail "seed $seed $name: the board's characters differ"
    fi
    for f in "$l"/*; do
      base=$(basename "$f")
      case $base in report.txt|stderr.txt|status|board.txt|render-*) continue ;; esac
      files=$((files + 1))
      if [ ! -f "$w/$base" ]; then fail "seed $seed $name: $base missing on Windows"; continue; fi
      if cmp -s "$f" "$w/$base"; then
        same=$((same + 1)); echo "same bytes   $seed $name $base"; continue
      fi
      case $base in
        *.png) result=$("$image_diff" "$f" "$w/$base") ;;
        *.pdf)
          pdftoppm -r 100 -png "$f" "$l/render-$base" && pdftoppm -r 100 -png "$w/$base" "$w/render-$base"
          result=""
          for page in "$l/render-$base"*.png; do
            r=$("$image_diff" "$page" "$w/$(basename "$page")")
            [ "$r" = same ] || result="$result $(basename "$page"): $r;"
          done
          [ -n "$result" ] || result=same ;;
        *) result="differ (not an image)" ;;
      esac
      echo "bytes differ $seed $name $base: pixels $result"
      if [ "$result" = same ]; then
        pixel_same=$((pixel_same + 1))
      else
        percent=$(grep -o '([0-9.]*%)' <<<"$result" | tr -d '(%)' | sort -g | tail -1)
        channel=$(grep -o 'largest channel difference [0-9]*' <<<"$result" | grep -o '[0-9]*$' | sort -g | tail -1)
        if [ -z "$percent" ] || [ -z "$channel" ] || [ "$channel" -gt "$max_channel" ] ||
           awk -v p="$percent" -v m="$max_permille" 'BEGIN { exit !(p * 10 > m) }'; then
          fail "seed $seed $name $base: $result"
        fi
      fi
    done
  done
done
echo "summary: $files files; $same byte-identical, $pixel_same with identical pixels, $((files - same - pixel_same)) with pixel differences; $failures failures"
[ "$failures" -eq 0 ]

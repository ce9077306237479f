#!/usr/bin/env bash
# Pixel fingerprints of a set of command-line exports, one line each: the file's SHA-256 and,
# for PDFs, the SHA-256 of every page image decoded by pdfimages (raw PGM samples). Run it before
# and after a change to the drawing code and compare the two outputs with diff: a line that
# differs is an export whose pixels (or bytes) changed.
#
#   bench/export_hashes.sh [build folder] > hashes.txt
set -euo pipefail

exe="${1:-build/rel}/lingban"
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
command -v pdfimages > /dev/null || { echo "needs pdfimages (poppler-utils)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

one() {
  local name=$1 file=$2
  shift 2
  rm -rf "$work/out" && mkdir "$work/out"
  "$exe" "$@" --out "$work/out/$file" > /dev/null
  for f in "$work"/out/*; do
    printf '%-34s %s %s\n' "$name" "$(basename "$f")" "$(sha256sum < "$f" | cut -c1-16)"
    if [[ $f == *.pdf ]]; then
      rm -rf "$work/img" && mkdir "$work/img"
      pdfimages "$f" "$work/img/p"
      for p in "$work"/img/*; do
        printf '%-34s   %s %s\n' "$name" "$(basename "$p")" "$(sha256sum < "$p" | cut -c1-16)"
      done
    fi
  done
}

for seed in 42 7 123; do
  one "poster A4 pdf s$seed" poster.pdf --export poster --seed "$seed"
  one "poster A3 pdf s$seed" a3.pdf --export poster --seed "$seed" --a3
done
one "poster A4 png s42" poster.png --export poster --seed 42
one "poster A3 png s7" a3.png --export poster --seed 7 --a3
one "poster one-page pdf s42" one.pdf --export poster --seed 42 --one-page
one "poster fill arrange2 pdf s5" fill.pdf --export poster --seed 5 --fill --arrange 2
one "single pdf s42" single.pdf --export single --seed 42
one "single grid png s9" single.png --export single --seed 9 --grid
one "screen png s11" s.png --export screen --seed 11
one "screen 4k png s11" s4k.png --export screen --seed 11 --w 3840 --h 2160
one "screen paper0.3 png s3" p3.png --export screen --seed 3 --paper 0.3
one "screen paper0 grid png s4" p0.png --export screen --seed 4 --paper 0 --grid
one "screen 333x250 png s8" small.png --export screen --seed 8 --w 333 --h 250

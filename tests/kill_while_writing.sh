#!/usr/bin/env bash
# Kills the program with SIGKILL at random moments while it writes — the settings file and a saved
# configuration (through lingban_test_writer), a PDF and a PNG sheet (batch export of a single sheet) —
# and checks after every kill that each target is absent as before, or a whole old or new file
# (the text equal to one written version, the PNG decoding, the PDF whole), and that every
# temporary file left behind belongs to a killed process and goes with the next complete write.
# Then ends a few exports with SIGTERM and SIGINT, which must leave no temporary file at all.
# Usage: kill_while_writing.sh LINGBAN TEST_WRITER
# Environment: KILLS_TEXT (per text target, default 40), KILLS_PDF (default 12), KILLS_PNG
# (default 8): 100 SIGKILLs in all, about a minute.
set -u
LINGBAN=$1
WRITER=$2
KILLS_TEXT=${KILLS_TEXT:-40}
KILLS_PDF=${KILLS_PDF:-12}
KILLS_PNG=${KILLS_PNG:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
kills=0
mid_write=0          # kills that left a temporary file: the write was under way
killed_pids=" "
started=$(date +%s%N)

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

sleep_ms() { sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))"; }

# Every temporary file in the folder must be a killed process's.
check_leftovers() {
  local folder=$1 f name pid found=0
  for f in "$folder"/.lingban-*.tmp; do
    [[ -e $f ]] || continue
    found=1
    name=${f##*/}
    pid=${name#.lingban-}
    pid=${pid%%-*}
    [[ $killed_pids == *" $pid "* ]] || fail "$name belongs to no killed process"
  done
  mid_write=$((mid_write + found))
}

no_leftovers() {
  local f
  for f in "$1"/.lingban-*.tmp; do
    [[ -e $f ]] && fail "left behind after a complete write: ${f##*/}"
  done
}

# Starts the command, kills it with `signal` after `ms` milliseconds and reaps it.
kill_after() {
  local signal=$1 ms=$2
  shift 2
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep_ms "$ms"
  kill "-$signal" "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  last_status=$?
  killed_pids+="$pid "
  kills=$((kills + 1))
}

check() {  # kind path
  local out
  out=$("$WRITER" check "$1" "$2") || fail "$1 $2: $out"
}

# ---- The settings file and a saved configuration ----
for kind in settings config; do
  dir=$work/$kind
  mkdir -p "$dir"
  folder=$dir
  [[ $kind == config ]] && folder=$dir/配置
  for ((i = 0; i < KILLS_TEXT; i++)); do
    kill_after KILL $((RANDOM % 150)) "$WRITER" "$kind" "$dir" 0
    check "$kind" "$dir"
    [[ -d $folder ]] && check_leftovers "$folder"
  done
  "$WRITER" "$kind" "$dir" 1 >/dev/null || fail "$kind: a complete write failed"
  check "$kind" "$dir"
  no_leftovers "$folder"
done

# ---- A PDF and a PNG sheet, killed anywhere from the drawing to the renaming ----
export_kills() {  # name, kills, check kind, files to check, command ending before the seed
  local name=$1 count=$2 kind=$3 files=$4
  shift 4
  local dir=$work/$name t0 full i f
  mkdir -p "$dir"
  t0=$(now_ms)
  "$@" 1 >/dev/null || fail "$name: the first export failed"
  full=$(($(now_ms) - t0 + 1))
  for ((i = 0; i < count; i++)); do
    kill_after KILL $((full / 3 + RANDOM % full)) "$@" $((i + 2))
    for f in $files; do
      [[ -e $dir/$f ]] && check "$kind" "$dir/$f"
    done
    check_leftovers "$dir"
  done
  "$@" 99 >/dev/null || fail "$name: the last export failed"
  for f in $files; do check "$kind" "$dir/$f"; done
  no_leftovers "$dir"
  echo "$name: one export takes ${full} ms"
}
export_kills pdf "$KILLS_PDF" pdf "s.pdf" "$LINGBAN" --export single --out "$work/pdf/s.pdf" --seed
export_kills png "$KILLS_PNG" png "s_1.png" "$LINGBAN" --export single --out "$work/png/s.png" --seed

# ---- SIGTERM and Ctrl-C: the temporary files go with the program ----
dir=$work/term
mkdir -p "$dir"
set -m  # with job control a background job keeps SIGINT (without, the shell has it ignored)
for signal in TERM INT TERM INT; do
  kill_after "$signal" $((200 + RANDOM % 600)) "$LINGBAN" --export single --out "$dir/s.pdf" --seed 5
  want=$((128 + $(kill -l "$signal")))
  [[ $last_status == "$want" || $last_status == 0 ]] || fail "SIG$signal: exit status $last_status, not $want"
  no_leftovers "$dir"
done
set +m

seconds=$((($(date +%s%N) - started) / 1000000000))
echo "kills: $kills, of which $mid_write left a temporary file (killed while writing); failures: $failures; ${seconds} s"
((failures == 0))

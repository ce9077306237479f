#!/usr/bin/env bash
# The one-way arrows between the libraries under src/, checked from the #include lines and a few
# calls (see docs/architecture.md):
#   - a core library (platform settings gen layout raster pdf export cosmos selftest) includes
#     nothing from app/ (the window) or main/ (the entry point);
#   - app/ (the window) includes nothing from main/ (the entry point, which starts the window);
#   - gen/ (the character generator) includes nothing from layout/;
#   - cosmos/ includes only cosmos/, settings/ and platform/ among the libraries;
#   - only src/platform/ includes an operating-system header (unistd.h, sys/..., iconv.h, spawn.h, pwd.h,
#     fcntl.h, dirent.h, signal.h, dlfcn.h and the like) or calls getenv, setenv, localtime and
#     their kin;
#   - nothing under src/ is thread_local: MinGW-w64 frees a thread_local object's storage before
#     its destructor runs when the thread ends (GCC bug 80816), which corrupted the Windows
#     program's heap; per-thread working memory is passed by its owner instead.
# Usage: architecture_check.sh [SOURCE_ROOT]   (default: the folder above this script)
#        architecture_check.sh --self-test      (proves that each rule catches its violation)
# Prints one line per violation, "file:line: rule: text", and exits 1 when there is any, 0 when
# there is none, 2 when SOURCE_ROOT has no src/ folder.
set -euo pipefail

CORE="platform settings gen layout raster pdf export cosmos selftest"
OS_HEADERS='unistd\.h|iconv\.h|sys/[a-z_/]+\.h|spawn\.h|pwd\.h|grp\.h|fcntl\.h|dirent\.h|signal\.h|csignal|dlfcn\.h|poll\.h|termios\.h|pthread\.h|windows\.h'
OS_CALLS='getenv|secure_getenv|setenv|unsetenv|putenv|localtime|localtime_r|gmtime_r'

# Source lines of the C++ files under $1 matching the extended regex $2, as "file:line:text",
# with // comments removed first so that prose about a call is not taken for the call.
matches() {
  local dir=$1 pattern=$2
  [[ -d $dir ]] || return 0
  find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 |
    sort -z | xargs -0 -r awk -v pat="$pattern" '{
      line = $0
      sub(/\/\/.*$/, "", line)
      if (line ~ pat) print FILENAME ":" FNR ": " $0
    }'
}

check_tree() {
  local root=$1 found=0 out
  if [[ ! -d $root/src ]]; then
    echo "architecture_check: no src/ folder in $root" >&2
    return 2
  fi
  cd "$root"
  report() {  # rule name, then the matching lines on stdin
    local rule=$1 l
    while IFS= read -r l; do
      echo "${l%%: *}: $rule: ${l#*: }"
      found=1
    done
  }
  for lib in $CORE; do
    report "core library includes the window or the entry point" \
      < <(matches "src/$lib" '^[ \t]*#[ \t]*include[ \t]*"(app|main)/')
  done
  report "app/ includes the entry point" < <(matches src/app '^[ \t]*#[ \t]*include[ \t]*"main/')
  report "gen/ includes layout/" < <(matches src/gen '^[ \t]*#[ \t]*include[ \t]*"layout/')
  report "cosmos/ includes more than settings/ and platform/" \
    < <(matches src/cosmos '^[ \t]*#[ \t]*include[ \t]*"[a-z_]+/' |
        grep -vE ':[0-9]+: *#[ \t]*include[ \t]*"(cosmos|settings|platform)/' || true)
  out=$(matches src '^[ \t]*#[ \t]*include[ \t]*<('"$OS_HEADERS"')>' | grep -v '^src/platform/' || true)
  [[ -z $out ]] || report "operating-system header outside platform/" <<<"$out"
  out=$(matches src '(^|[^A-Za-z0-9_])('"$OS_CALLS"')[ \t]*\(' | grep -v '^src/platform/' || true)
  [[ -z $out ]] || report "environment or local-time call outside platform/" <<<"$out"
  report "thread_local (the Windows build frees it before its destructor runs)" \
    < <(matches src '(^|[^A-Za-z0-9_])thread_local([^A-Za-z0-9_]|$)')
  if ((found)); then
    echo "architecture_check: violations found (see docs/architecture.md)"
    return 1
  fi
  echo "architecture_check: no violations"
}

# Builds a small tree with one violation of each rule (and allowed look-alikes) and checks that
# exactly the violations are reported.
self_test() {
  local tmp rc=0 out
  tmp=$(mktemp -d)
  mkdir -p "$tmp"/src/{platform,gen,layout,cosmos,export,app,main,raster}
  printf '#include <unistd.h>\n#include <sys/stat.h>\nconst char* v = std::getenv("HOME");\n' \
    >"$tmp/src/platform/ok_os.cpp"
  printf '#include "gen/slot.h"\n#include "settings/text_syntax.h"\n// no layout/ here: getenv(x)\n' \
    >"$tmp/src/gen/ok.h"
  printf '#include "cosmos/scenes.h"\n#include "platform/file_io.h"\n#include <GL/gl.h>\n' \
    >"$tmp/src/cosmos/ok.cpp"
  printf '#include "app/app.h"\n#include "main/options.h"\n#include <unistd.h>\n' \
    >"$tmp/src/app/window_may.cpp"
  printf '#include "layout/board.h"\n' >"$tmp/src/gen/bad_arrow.h"
  printf '#include "raster/image.h"\n' >"$tmp/src/cosmos/bad_dep.cpp"
  printf '  #include "app/panel_state.h"\n' >"$tmp/src/export/bad_window.cpp"
  printf '#include "main/options.h"\n' >"$tmp/src/raster/bad_entry.cpp"
  printf '#include <spawn.h>\n#include <sys/wait.h>\n' >"$tmp/src/export/bad_os.cpp"
  printf 'void f() { localtime_r(&t, &tm); const char* h = std::getenv("HOME"); }\n' \
    >"$tmp/src/layout/bad_call.cpp"
  printf '// a thread_local note in prose\nvoid g() { thread_local std::vector<int> v; }\n' \
    >"$tmp/src/raster/bad_tls.cpp"
  out=$(check_tree "$tmp") && rc=0 || rc=$?
  local expected=(
    "src/gen/bad_arrow.h:1: gen/ includes layout/"
    "src/cosmos/bad_dep.cpp:1: cosmos/ includes more than settings/ and platform/"
    "src/export/bad_window.cpp:1: core library includes the window or the entry point"
    "src/raster/bad_entry.cpp:1: core library includes the window or the entry point"
    "src/export/bad_os.cpp:1: operating-system header outside platform/"
    "src/export/bad_os.cpp:2: operating-system header outside platform/"
    "src/app/window_may.cpp:2: app/ includes the entry point"
    "src/app/window_may.cpp:3: operating-system header outside platform/"
    "src/layout/bad_call.cpp:1: environment or local-time call outside platform/"
    "src/raster/bad_tls.cpp:2: thread_local (the Windows build frees it before its destructor runs)"
  )
  local failed=0 e
  if ((rc != 1)); then
    echo "self-test: expected exit 1, got $rc"
    failed=1
  fi
  for e in "${expected[@]}"; do
    if ! grep -qF "$e" <<<"$out"; then
      echo "self-test: not reported: $e"
      failed=1
    fi
  done
  if (($(grep -c ': .*: ' <<<"$out") != ${#expected[@]})); then
    echo "self-test: reported other lines too:"
    echo "$out"
    failed=1
  fi
  rm -rf "$tmp"
  ((failed == 0)) && echo "architecture_check self-test: every rule caught its violation"
  return $failed
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  check_tree "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi

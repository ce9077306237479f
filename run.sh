#!/usr/bin/env bash
# Installs what is missing, builds lingban (Release) and runs it with the given arguments.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/scripts/setup"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DLINGBAN_TESTS=OFF >/dev/null
cmake --build "$here/build/release" -j"$(nproc)" --target lingban >&2
exec "$here/build/release/lingban" "$@"

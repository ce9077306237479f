#!/usr/bin/env bash
# What lingban.exe carries for Windows itself, read back from the built file (windres decompiles
# its resources, objdump lists its imports): the version information names 雲箋靈板 and the
# project's version; the manifest asks for the UTF-8 code page, per-monitor DPI awareness (V2)
# and common controls 6; the icon group GLFW_ICON (the window class's icon) holds every size; and
# the toolkit's input-method handler is compiled in (it calls imm32's ImmSetCompositionWindow).
# Usage: 05-resources.sh BUILD_DIR WINEPREFIX
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${1:?usage: 05-resources.sh BUILD_DIR WINEPREFIX}/lingban.exe
fail() {
  echo "resources check: $*" >&2
  exit 1
}
version=$(sed -n 's/^project(lingban VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
rc=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null) || fail "windres cannot read $exe"
name='L"\\x96f2\\x7b8b\\x9748\\x677f"'  # 雲箋靈板 as windres writes it
for field in ProductName FileDescription; do
  grep -q "VALUE \"$field\", $name" <<<"$rc" || fail "the version information's $field is not 雲箋靈板"
done
for field in FileVersion ProductVersion; do
  grep -q "VALUE \"$field\", \"$version\"" <<<"$rc" || fail "the version information's $field is not $version"
done
grep -q '^1 24 /\* RT_MANIFEST \*/' <<<"$rc" || fail "no application manifest"
for want in '>UTF-8</activeCodePage>' '>PerMonitorV2, PerMonitor</dpiAwareness>' \
  'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""'; do
  grep -qF "$want" <<<"$rc" || fail "the manifest lacks $want"
done
grep -q '^"GLFW_ICON" 14 /\* RT_GROUP_ICON \*/' <<<"$rc" || fail "no icon group GLFW_ICON"
icons=$(grep -c '^[0-9]* 3 /\* RT_ICON \*/' <<<"$rc" || true)
((icons == 8)) || fail "the icon has $icons pictures, not 8 (16 to 256 px)"
imports=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'ImmSetCompositionWindow' <<<"$imports" ||
  fail "the input-method handler is not compiled in (no ImmSetCompositionWindow import)"
echo "resources check: version $version named 雲箋靈板, manifest (UTF-8, PerMonitorV2, controls 6), $icons icon sizes, input-method handler"

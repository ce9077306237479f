#!/usr/bin/env bash
# Makes what a Windows user downloads from a built lingban.exe:
#   lingban-setup.exe                   the installer (NSIS, dist/windows/lingban.nsi)
#   lingban-<version>-windows-x64.zip   the portable copy: a folder with lingban.exe, README.txt,
#                                       LICENSE.txt and THIRD-PARTY-NOTICES.txt
#
#   dist/windows/make-packages.sh EXE ICO OUT_DIR
#
# EXE is the built program, ICO its icon file (the build writes it to dist/windows/lingban.ico
# in the build folder); both packages are written to OUT_DIR. Needs makensis and zip (Debian's
# nsis and zip). Exits 1 when a tool or an input is missing or a package cannot be made.
set -euo pipefail
if (($# != 3)); then
  echo "usage: make-packages.sh EXE ICO OUT_DIR" >&2
  exit 2
fi
exe=$(realpath "$1")
ico=$(realpath "$2")
out=$(mkdir -p "$3" && realpath "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)

for tool in makensis zip; do
  command -v "$tool" >/dev/null || { echo "make-packages: $tool is not installed" >&2; exit 1; }
done
for f in "$exe" "$ico" "$root/README.md" "$root/LICENSE" "$root/THIRD-PARTY-NOTICES"; do
  [[ -f $f ]] || { echo "make-packages: $f is missing" >&2; exit 1; }
done
version=$(sed -n 's/^project(lingban VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ -n $version ]] || { echo "make-packages: no version in CMakeLists.txt" >&2; exit 1; }

stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage"
cp "$exe" "$stage/lingban.exe"
cp "$ico" "$stage/lingban.ico"
# Windows' Notepad opens .txt with a double click.
cp "$root/README.md" "$stage/README.txt"
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$root/THIRD-PARTY-NOTICES" "$stage/THIRD-PARTY-NOTICES.txt"

setup=$out/lingban-setup.exe
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" \
  "$root/dist/windows/lingban.nsi"

zipname=lingban-$version-windows-x64.zip
folder=lingban-$version
rm -rf "$out/$folder" "$out/$zipname"
mkdir -p "$out/$folder"
cp "$stage/lingban.exe" "$stage/README.txt" "$stage/LICENSE.txt" "$stage/THIRD-PARTY-NOTICES.txt" "$out/$folder/"
(cd "$out" && zip -q -X -r "$zipname" "$folder")
rm -rf "$out/$folder"

echo "make-packages: $setup"
echo "make-packages: $out/$zipname"

#!/usr/bin/env bash
# Writes THIRD-PARTY-NOTICES: the licences of every library linked into the Windows program
# lingban.exe, copied from the Debian packages' copyright files on this machine (the same texts as
# the debian/copyright of the source packages the Windows build compiles), and the GNU licence
# texts those files refer to. Run it again when the list of libraries changes:
#
#   dist/windows/make-notices.sh [OUT]      (default: THIRD-PARTY-NOTICES at the top of the tree)
#
# Fails (exit 1) when one of the copyright files is not installed; the Debian packages named in
# the list below hold them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/THIRD-PARTY-NOTICES}

# library | Debian package whose copyright file covers it | how it is used
components=(
  "cairo 1.16 (image backend)|libcairo2|offered under the GNU LGPL 2.1 or the Mozilla Public License 1.1; used here under the Mozilla Public License 1.1 (its text is in the file below)"
  "pixman|libpixman-1-0|MIT licence"
  "FreeType|libfreetype6|used under the FreeType License (FTL); portions of this software are copyright © The FreeType Project (www.freetype.org), all rights reserved"
  "libpng|libpng16-16|libpng licence"
  "zlib|libz-mingw-w64|zlib licence"
  "libdeflate|libdeflate0|MIT licence"
  "GLFW 3|libglfw3|zlib/libpng licence"
  "Dear ImGui 1.86|libimgui-dev|MIT (Expat) licence"
  "MinGW-w64 runtime and winpthreads|mingw-w64-x86-64-dev|the licences listed for mingw-w64-crt and mingw-w64-libraries/winpthreads"
  "GCC runtime: libgcc, libstdc++, libssp|gcc-mingw-w64-base|GNU GPL 3 with the GCC Runtime Library Exception 3.1"
)

for c in "${components[@]}"; do
  IFS='|' read -r _ pkg _ <<<"$c"
  [[ -r /usr/share/doc/$pkg/copyright ]] || { echo "make-notices: /usr/share/doc/$pkg/copyright is missing (install $pkg)" >&2; exit 1; }
done

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
{
  echo "雲箋靈板 (lingban) for Windows: third-party notices"
  echo "===================================================="
  echo
  echo "lingban.exe is one program with these libraries linked into it. Each one's copyright"
  echo "and licence follow, as the Debian project records them for the source the program was"
  echo "built from. The program itself is under the MIT licence (LICENSE)."
  echo
  for c in "${components[@]}"; do
    IFS='|' read -r name pkg how <<<"$c"
    echo "  - $name: $how"
  done
  for c in "${components[@]}"; do
    IFS='|' read -r name pkg how <<<"$c"
    echo
    echo
    echo "################################################################################"
    echo "# $name"
    echo "# (Debian package $pkg, /usr/share/doc/$pkg/copyright)"
    echo "################################################################################"
    echo
    cat "/usr/share/doc/$pkg/copyright"
  done
  for lic in GPL-3 LGPL-2.1; do
    echo
    echo
    echo "################################################################################"
    echo "# Appendix: $lic (/usr/share/common-licenses/$lic, named in the files above)"
    echo "################################################################################"
    echo
    cat "/usr/share/common-licenses/$lic"
  done
} >"$tmp"
mv "$tmp" "$out"
trap - EXIT
echo "make-notices: wrote $out"

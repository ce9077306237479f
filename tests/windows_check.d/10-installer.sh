#!/usr/bin/env bash
# The packages of the Windows program: the zip holds exactly the program, the README, the
# licence and the third-party notices in one folder, and the installer passes
# tests/windows_install.sh (silent install, the installed program, silent uninstall) in a Wine
# prefix of its own. Usage: 10-installer.sh BUILD_DIR WINEPREFIX (the test prefix is not used:
# the installer needs a clean one).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: 10-installer.sh BUILD_DIR WINEPREFIX}
"$root/scripts/package-windows" "$build" "$build/packages" >/dev/null
zip=$(ls "$build"/packages/lingban-*-windows-x64.zip)
folder=$(basename "$zip" -windows-x64.zip)
listing=$(unzip -Z1 "$zip" | LC_ALL=C sort)
expected=$(printf '%s/\n%s/LICENSE.txt\n%s/README.txt\n%s/THIRD-PARTY-NOTICES.txt\n%s/lingban.exe\n' \
  "$folder" "$folder" "$folder" "$folder" "$folder" | LC_ALL=C sort)
if [[ $listing != "$expected" ]]; then
  echo "installer check: the zip holds: $(tr '\n' ' ' <<<"$listing")" >&2
  exit 1
fi
unzip -p "$zip" "$folder/lingban.exe" | cmp -s - "$build/lingban.exe" || {
  echo "installer check: the zip's lingban.exe is not the built one" >&2
  exit 1
}
echo "installer check: $(basename "$zip") holds lingban.exe, README, LICENSE and the notices"
"$root/tests/windows_install.sh" "$build/packages/lingban-setup.exe"

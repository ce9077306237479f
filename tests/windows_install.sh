#!/usr/bin/env bash
# The Windows installer under Wine, as a Windows user meets it: lingban-setup.exe run silently
# (/S) puts every file under Program Files, a Start-menu entry 雲箋靈板 and an Add/Remove
# Programs entry; the installed program starts from there (--selftest, a batch export) and keeps
# its files in %APPDATA%\lingban, never beside itself; the uninstaller (/S) then removes every
# file it installed, the entry and the shortcut, and leaves the user's own files alone.
#
# Usage: windows_install.sh SETUP_EXE [WORK_FOLDER]
#   WORK_FOLDER (default: a new temporary folder, removed afterwards) holds the Wine prefix of
#   this test alone. Needs wine64 (Debian's wine). Prints what it checked and exits 0, or names
#   the first failure and exits 1.
set -euo pipefail
setup=$(realpath "${1:?usage: windows_install.sh SETUP_EXE [WORK_FOLDER]}")
started=$SECONDS

fail() {
  echo "windows install check: $*" >&2
  exit 1
}

wine=$(command -v wine64 || true)
[[ -n $wine ]] || wine=/usr/lib/wine/wine64
[[ -x $wine ]] || fail "wine64 is not installed"
wineserver=$(command -v wineserver || true)
[[ -n $wineserver ]] || wineserver=$(dirname "$wine")/wineserver

keep=${2:-}
if [[ -n $keep ]]; then
  work=$(mkdir -p "$keep" && realpath "$keep")
  rm -rf "$work/prefix"
else
  work=$(mktemp -d /tmp/lingban-wininstall.XXXXXX)
fi
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [[ -n $keep ]] || rm -rf "$work"
}
trap cleanup EXIT
"$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot could not make the prefix"
"$wineserver" -p 2>/dev/null || true  # one server for the whole test: every start is quick

user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -1)
[[ -n $user ]] || fail "no user folder in the Wine prefix"
roaming=$WINEPREFIX/drive_c/users/$user/AppData/Roaming
documents=$WINEPREFIX/drive_c/users/$user/Documents
installdir=$WINEPREFIX/drive_c/Program\ Files/lingban
shortcut=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/雲箋靈板.lnk
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\lingban'

# ---- Install -----------------------------------------------------------------------------------
cp "$setup" "$work/lingban-setup.exe"
"$wine" "$work/lingban-setup.exe" /S >/dev/null 2>&1 || fail "the installer exited $?"
"$wineserver" -w 2>/dev/null || true
expected="LICENSE.txt
README.txt
THIRD-PARTY-NOTICES.txt
lingban.exe
uninstall.exe"
[[ -d $installdir ]] || fail "nothing was installed under Program Files\\lingban"
listing=$(cd "$installdir" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
[[ $listing == "$expected" ]] || fail "installed files differ: $(tr '\n' ' ' <<<"$listing")"
cmp -s "$installdir/THIRD-PARTY-NOTICES.txt" "$(dirname "$0")/../THIRD-PARTY-NOTICES" ||
  fail "the installed notices are not the tree's THIRD-PARTY-NOTICES"
[[ -f $shortcut ]] || fail "no Start-menu entry 雲箋靈板"
# reg export writes UTF-16 (a query would print the name in the console's code page).
rm -f "$work/entry.reg"
"$wine" reg export "$key" 'Z:'"${work//\//\\}"'\entry.reg' >/dev/null 2>&1 || fail "no Add/Remove Programs entry"
grep -q '"DisplayName"="雲箋靈板"' <<<"$(iconv -f UTF-16 -t UTF-8 "$work/entry.reg")" ||
  fail "the Add/Remove Programs entry is not named 雲箋靈板"
echo "windows install check: installed (5 files, Start-menu entry, uninstall entry)"

# ---- The installed program ---------------------------------------------------------------------
exe='C:\Program Files\lingban\lingban.exe'
out=$("$wine" "$exe" --selftest 2>&1 | tr -d '\r') || fail "--selftest exited $?: $(tail -3 <<<"$out")"
# Wine hands the program its arguments decoded in the Unix locale's character set.
out=$(LC_ALL=C.UTF-8 "$wine" "$exe" --export single --out 'C:\users\'"$user"'\Documents\字盤.pdf' --seed 42 2>&1 | tr -d '\r') ||
  fail "the batch export exited $?: $(tail -3 <<<"$out")"
[[ $(head -c 8 "$documents/字盤.pdf" 2>/dev/null) == "%PDF-1.4" ]] || fail "the exported 字盤.pdf is not a PDF"
[[ -d $roaming/lingban ]] || fail "the installed program did not take %APPDATA%\\lingban"
listing=$(cd "$installdir" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
[[ $listing == "$expected" ]] || fail "the program wrote beside itself: $(tr '\n' ' ' <<<"$listing")"
echo "windows install check: the installed program passes --selftest, exports, keeps its files in %APPDATA%"

# ---- Uninstall ---------------------------------------------------------------------------------
"$wine" 'C:\Program Files\lingban\uninstall.exe' /S >/dev/null 2>&1 || fail "the uninstaller exited $?"
# The uninstaller runs from a copy in the temporary folder: wait for it to end.
"$wineserver" -w 2>/dev/null || true
[[ ! -e $installdir ]] || fail "left behind: $(cd "$installdir" && find . -mindepth 1 | tr '\n' ' ')"
[[ ! -e $shortcut ]] || fail "the Start-menu entry is still there"
if "$wine" reg query "$key" >/dev/null 2>&1; then fail "the Add/Remove Programs entry is still there"; fi
[[ -d $roaming/lingban ]] || fail "the silent uninstaller removed the user's settings folder"
[[ -f $documents/字盤.pdf ]] || fail "the uninstaller removed a file of the user's"
echo "windows install check: uninstalled without a trace; the user's files stay ($((SECONDS - started)) s)"

#!/usr/bin/env bash
# test-package.sh [BUILD_DIR]: tests the package that package.sh made, under Wine, as a user would:
# vzn runs from the unpacked zip; the installer installs silently into Program Files with a
# Start-menu shortcut; the program, started in the shortcut's working folder on a real X desktop
# with Qt's windows platform, shows its main window with its dictionaries, closes, and leaves its
# ten values in the registry; the uninstaller removes the program and keeps those values.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build-windows}" && pwd)"
out="$build/package"
scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine would otherwise add menu entries and file types to this machine's desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
finish() {
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 130' INT TERM
fail() { echo "test-package.sh: $*" >&2; exit 1; }
# wait_for WHAT SECONDS COMMAND...: polls COMMAND.
wait_for() {
  local what="$1" seconds="$2" i
  shift 2
  for ((i = 0; i < seconds * 10; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "$what"
}
key='HKEY_CURRENT_USER\SOFTWARE\Vyaznoslov_v2.0'

wineboot --init >/dev/null 2>&1
wineserver --wait

echo "-- the zip runs from any folder"
(cd "$scratch" && unzip -q "$out/vyaznoslov-2.0.0-win64.zip")
report="$(cd "$scratch/vyaznoslov-2.0.0-win64" && wine vzn.exe check charrus.vzn chareng.vzn charroot.vzn)"
[ "$(grep -c ': version 1, ' <<<"$report")" -eq 3 ] || fail "vzn from the zip: $report"

echo "-- silent install"
wine "$out/vyaznoslov-2.0.0-setup.exe" /S
wineserver --wait
folder="$WINEPREFIX/drive_c/Program Files/Vyaznoslov 2.0"
for file in vyaznoslov.exe vzn.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
  charrus.vzn chareng.vzn charroot.vzn uninstall.exe; do
  [ -f "$folder/$file" ] || fail "not installed: $file"
done
shortcut="$(find "$WINEPREFIX/drive_c" -name 'Vyaznoslov 2.0.lnk' | head -n 1)"
[ -n "$shortcut" ] || fail "no Start-menu shortcut"
working="$("$here/lnk-working-folder.py" "$shortcut" | tr -d '\r')"
[ "$working" = 'C:\Program Files\Vyaznoslov 2.0' ] || fail "the shortcut starts in '$working'"

echo "-- started from the shortcut's folder, closed, settings kept"
# A stored English word on the Slavic tab: the program reads it, analyses it once the dictionaries
# are loaded (which moves it to the English tab) and stores both again at its close.
wine reg add "$key" /v sEdit1 /t REG_SZ /d an /f >/dev/null
wine reg add "$key" /v sPageControl1 /t REG_DWORD /d 0 /f >/dev/null
(cd "$(dirname "$shortcut")" && "$root/scripts/with-desktop.sh" -- "$here/run-installed.sh" "$folder" "$scratch/main-window.png")
values="$(wine reg query "$key" | tr -d '\r')"
grep -q '^    sEdit1    REG_SZ    an$' <<<"$values" || fail "word: $values"
grep -q '^    sPageControl1    REG_DWORD    0x1$' <<<"$values" || fail "tab: $values"
for name in sEdit1 sPageControl1 sSkinManager1 AllOnTop Form1-FormStyle Form1-sCheckBox1-Checked \
  Form1-Width Form1-Height Form1-Left Form1-Top; do
  grep -q "^    $name    REG_" <<<"$values" || fail "$name not stored: $values"
done
[ "$(grep -c '^    [^ ].*    REG_' <<<"$values")" -eq 10 ] || fail "not exactly ten values: $values"
grep -q '^    sSkinManager1    REG_SZ    Calcium' <<<"$values" || fail "skin: $values"
cp "$scratch/main-window.png" "$out/main-window-under-wine.png"

echo "-- silent uninstall"
wine "$folder/uninstall.exe" /S
wineserver --wait
wait_for "the uninstaller left files" 30 test ! -e "$folder"
[ -z "$(find "$WINEPREFIX/drive_c" -name 'Vyaznoslov 2.0.lnk')" ] || fail "the shortcut stayed"
[ "$(wine reg query "$key" | tr -d '\r' | grep -c '    REG_')" -eq 10 ] || fail "the settings went with the program"
echo "package test passed"

#!/usr/bin/env bash
# wine-run.sh [--prefix DIR] PROGRAM.exe [ARGS...]: runs a program of the Windows build under Wine,
# as CTest does for every test of that build. The Wine prefix is $WINEPREFIX, else DIR (the build
# folder's wineprefix), made on first use; scripts/test-windows.sh starts every run with a fresh one. Wine hands no QT_*
# variable to a Windows program, so each one goes over as WINEQT_*, which Wine passes on as QT_*.
set -euo pipefail
prefix=""
if [ "${1:-}" = --prefix ]; then
  prefix="$2"
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: wine-run.sh [--prefix DIR] PROGRAM.exe [ARGS...]" >&2; exit 2; }
export WINEPREFIX="${WINEPREFIX:-${prefix:-$HOME/.wine}}"
export WINEDEBUG="${WINEDEBUG:--all}"
# Neither .NET nor a browser engine is needed: Wine then makes the prefix without asking for them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Qt's messages go to standard error, not to the debugger channel that WINEDEBUG silences.
export WINEQT_FORCE_STDERR_LOGGING=1

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Tests start side by side; one of them makes the prefix while the others wait for it.
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.vyaz-ready" ]; then
      wineboot --init >/dev/null 2>&1
      # A crashing test fails; no dialog waits for a click on the test's display.
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      wineserver --wait
      touch "$WINEPREFIX/.vyaz-ready"
    fi
  ) 9>"$WINEPREFIX/.vyaz-lock"
fi

while IFS='=' read -r name _; do
  case "$name" in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)

exec wine "$@"

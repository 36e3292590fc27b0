#!/usr/bin/env bash
# The Windows stage: cross-builds the windows preset (build-windows/), runs every test under Wine
# in a fresh Wine prefix, then builds the package (dist/windows/package.sh) and tests it as a user
# would. Whatever Wine started is stopped through its prefix when the stage ends, however it ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
[ "$jobs" -gt 2 ] && jobs=2 # Wine programs are heavy; more at once only slows the machine

export WINEPREFIX="$root/build-windows/wineprefix"
export WINEDEBUG=-all
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
trap 'exit 130' INT TERM

echo "== Windows: cross-build"
cmake --preset windows >/dev/null
cmake --build build-windows -j "$jobs"

echo "== Windows: every test under Wine"
stop_wine
rm -rf "$WINEPREFIX"
ctest --test-dir build-windows --output-on-failure --no-tests=error -j "$jobs" --timeout 600

echo "== Windows: package, installed and started under Wine"
"$root/dist/windows/package.sh" build-windows
"$root/dist/windows/test-package.sh" build-windows

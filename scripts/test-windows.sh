#!/usr/bin/env bash
# The Windows stage: cross-builds the windows preset (build-windows/), runs every test under Wine
# in a fresh Wine prefix, then builds the package (dist/windows/package.sh) and tests it as a user
# would. Whatever Wine started is stopped through its prefix when the stage ends, however it ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
[ "$jobs" -gt 2 ] && jobs=2 # Wine programs are heavy; more at once only slows the machine

# The tests' Wine prefixes (cmake/wine-run.sh makes them on first use): one for the offscreen
# tests, one for those on an X desktop.
prefixes=("$root/build-windows/wineprefix" "$root/build-windows/wineprefix-desktop")
export WINEDEBUG=-all
stop_wine() {
  local prefix
  for prefix in "${prefixes[@]}"; do WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; done
}
trap stop_wine EXIT
trap 'exit 130' INT TERM

echo "== Windows: cross-build"
cmake --preset windows >/dev/null
cmake --build build-windows -j "$jobs"

echo "== Windows: every test under Wine"
stop_wine
rm -rf "${prefixes[@]}"
ctest --test-dir build-windows --output-on-failure --no-tests=error -j "$jobs" --timeout 600

echo "== Windows: package, installed and started under Wine"
"$root/dist/windows/package.sh" build-windows
"$root/dist/windows/test-package.sh" build-windows

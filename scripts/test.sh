#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, every test again under
# AddressSanitizer/UBSan, and the loader's fuzz target over its corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh"
jobs="$(nproc)"

echo "== build and test (dev)"
cmake --preset dev >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

echo "== every test under AddressSanitizer + UBSan"
cmake --preset asan -DVYAZ_GUI=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

echo "== loader fuzz target over its corpus"
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure --no-tests=error -L fuzz

#!/usr/bin/env bash
# Installs what is missing, checks the source format, builds, and runs every test:
#   1. the normal build: every test, the desktop ones each on a private X server with openbox;
#   2. every test again under AddressSanitizer + UBSan;
#   3. the engine's threads under ThreadSanitizer: its thread and search tests, vzn, and the loader's corpus
#      replayed with every two-thread path taken on small files;
#   4. the general code without SIMD paths: the differential and search tests, every corpus replayed;
#   5. the fuzz targets (dictionary loader, settings file, StarDict reader) over their committed corpora;
#   6. the Debian package: built, checked by lintian, installed tree and program tested;
#   7. Windows: cross-build, every test under Wine, the zip and the installer tested under Wine.
# Any failure stops the command with a non-zero status; each stage stops the servers it started.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh"
jobs="$(nproc)"

# stage NAME: starts a stage and notes how long the one before it took.
current=""
stage_start=$SECONDS
timings=()
stage() {
  [ -z "$current" ] || timings+=("$((SECONDS - stage_start)) s  $current")
  current="$1"
  stage_start=$SECONDS
  echo "== $1"
}

stage "source format"
# Debian 12's clang-format; every C++ file follows the project's .clang-format. A source tree
# without its repository (a release archive) is searched instead, build folders left out.
if [ -e .git ]; then
  git ls-files -z -- '*.cpp' '*.h'
else
  find . \( -path './build*' -o -path './.git' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run -Werror

stage "build and test (dev)"
# With the benchmarks, so that they keep building; their test is a short smoke run.
cmake --preset dev -DVYAZ_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

stage "every test under AddressSanitizer + UBSan"
cmake --preset asan -DVYAZ_GUI=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

stage "the engine's threads under ThreadSanitizer"
# Only what runs here is built. The suppressions cover Qt's libraries alone.
cmake --preset tsan >/dev/null
cmake --build build-tsan -j "$jobs" --target tst_threads tst_wordsearch tst_vzn vzn replay_dictionary_loader
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/cmake/tsan-qt.supp" \
  ctest --test-dir build-tsan --output-on-failure --no-tests=error -j "$jobs" \
    -R '^(tst_threads|tst_wordsearch|tst_vzn|replay_dictionary_loader)$'

stage "the general code without SIMD"
cmake --preset plain >/dev/null
cmake --build build-plain -j "$jobs" --target tst_dictionary_differential tst_wordsearch \
  replay_dictionary_loader replay_settings_file replay_stardict_reader
ctest --test-dir build-plain --output-on-failure --no-tests=error -j "$jobs" \
  -R '^(tst_dictionary_differential|tst_wordsearch|replay_dictionary_loader|replay_settings_file|replay_stardict_reader)$'

stage "fuzz targets over their corpora"
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure --no-tests=error -L fuzz -j "$jobs"

stage "Debian package"
"$root/scripts/package.sh"

stage "Windows"
"$root/scripts/test-windows.sh"

stage "done"
printf '%s\n' "${timings[@]}"

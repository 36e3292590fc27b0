#!/usr/bin/env bash
# The word list's and the searches' figures beside grep, in one run. Builds, makes (or reuses)
# the 1,000,000-entry dictionary of bench/run.sh (about 45 MB, windows-1251) and its UTF-8 copy
# (about 81 MB), then prints for a common, a less common and a rare text, as the median of
# several rounds with both files in the page cache:
#   - LC_ALL=C grep -c -F TEXT over the UTF-8 copy (case-sensitive, its output to a pipe);
#   - vzn search --meanings over the dictionary, its own load included (output to a pipe), and
#     its ratio to grep (at most 2.0);
# then the engine's benchmark on the loaded dictionary: the prefix ranges per keystroke (at most
# 1 ms), the whole search in the meanings (at most 1.0 x grep) and its first 50 matches (at most
# 20 ms). The summary is also written to bench/out/search.txt.
# Options: --entries N (1000000), --runs N (7).
set -euo pipefail
usage="bench/search.sh [--entries N] [--runs N]"
source "$(dirname "$0")/common.sh"
parse_options "$@"
build vzn vyaz_make_dictionary vyaz_bench_search
dictionary_files
utf8="$out/words-$entries.utf8.txt"
[ -s "$utf8" ] || iconv -f windows-1251 -t utf-8 "$dictionary" >"$utf8"
cat "$dictionary" "$utf8" >/dev/null

texts=(свет вода ладеписье)
declare -A times
once() { # once NAME COMMAND...: one timed run, its output into a pipe
  local name="$1"; shift
  local start end
  start=${EPOCHREALTIME/[.,]/}
  "$@" | cat >/dev/null || true
  end=${EPOCHREALTIME/[.,]/}
  last=$(( 10#$end - 10#$start ))
  times[$name]+="$last "
}
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
for ((i = 0; i < runs; i++)); do
  for text in "${texts[@]}"; do
    once "grep $text" env LC_ALL=C grep -c -F "$text" "$utf8"
    once "vzn $text" "$bin/vzn" search --meanings "$dictionary" "$text"
  done
done
{
  echo "== $(date -u +%Y-%m-%d) on $(nproc) cores: $entries entries, median of $runs runs"
  for text in "${texts[@]}"; do
    g=$(median "${times[grep $text]}")
    v=$(median "${times[vzn $text]}")
    echo "$text: grep -c -F $(ms "$g"), vzn search --meanings $(ms "$v") ($(awk -v v="$v" -v g="$g" 'BEGIN { printf "%.2f", v / g }') x grep)"
  done
} | tee "$out/search.txt"
VYAZ_BENCH_FILE="$dictionary" "$bin/vyaz_bench_search" --benchmark_counters_tabular=true | tee -a "$out/search.txt"

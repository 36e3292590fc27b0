#!/usr/bin/env bash
# The engine's benchmark. Builds, makes a dictionary of 1,000,000 entries (about 45 MB,
# windows-1251, CR LF) and a pasted text of 20,000 letters from seed 1 in bench/out/, then
# prints, as the median of several runs with the file in the page cache:
#   - LC_ALL=C sort on the file, `vzn check --quiet` (the load alone, without the warnings' scan)
#     and `vzn lookup --pieces` of the text (wall time
#     and the process's peak memory), run in turn round after round, and how they compare;
#   - the engine's own benchmark: load, analysis of long pasted texts and of a typed word, and
#     listing (the first listing of a dictionary also sorts its keys);
#   - the program itself on a private X server without a window manager: from launch until its
#     splash is on the screen, with the bundled dictionaries and with the large one as the
#     Slavic-words dictionary, and the main window listing the large one and typing a word (with
#     the word map off and on); the word map laid out and painted on its own.
# The summary is also written to bench/out/results.txt.
# Options: --entries N (1000000), --runs N (7), --tools-only (skip the engine's benchmark and
# the program's).
set -euo pipefail
usage="bench/run.sh [--entries N] [--runs N] [--tools-only]"
engine=1
extra_option() { [ "$1" = --tools-only ] && engine=0 && return 1; return 0; }
source "$(dirname "$0")/common.sh"
parse_options "$@"
command -v /usr/bin/time >/dev/null || { echo "bench/run.sh needs /usr/bin/time (Debian package time)" >&2; exit 1; }
build vzn vyaz_make_dictionary vyaz_bench_dictionary vyaznoslov bench_main_window bench_word_map
dictionary_files
cat "$dictionary" >/dev/null
word="$(cat "$text")"

# One run of each command per round, alternating, so that a busy machine slows them alike;
# $runs rounds. For each: the median wall time in microseconds and the largest peak memory in
# kB, and for check the median of its per-round ratio to sort.
declare -A wall peak
declare -A times
# The clock is bash's own: reading it through `date` would start a process on each side of the
# timed one, a few milliseconds that the shortest command would carry most.
once() { # once NAME COMMAND...: one timed run
  local name="$1"; shift
  local start end kb
  start=${EPOCHREALTIME/[.,]/}
  /usr/bin/time -f "%M" -o "$out/.peak" "$@" >/dev/null 2>&1
  end=${EPOCHREALTIME/[.,]/}
  kb=$(tail -n 1 "$out/.peak")
  last=$(( 10#$end - 10#$start ))
  times[$name]+="$last "
  if [ "$kb" -gt "${peak[$name]:-0}" ]; then peak[$name]=$kb; fi
}
ratios=""
for ((i = 0; i < runs; i++)); do
  once sort env LC_ALL=C sort "$dictionary"; sorted=$last
  once check "$bin/vzn" check --quiet "$dictionary"
  ratios+="$(awk -v c="$last" -v s="$sorted" 'BEGIN { printf "%.4f", c / s }') "
  once lookup "$bin/vzn" lookup --pieces "$dictionary" "$word"
done
for name in sort check lookup; do wall[$name]=$(median "${times[$name]}"); done
ratio=$(median "$ratios")

size=$(stat -c %s "$dictionary")
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }
{
  echo "== $(date -u +%Y-%m-%d) on $(nproc) cores: $entries entries, $(mb $((size / 1024))) ($dictionary), median of $runs runs"
  echo "LC_ALL=C sort:                 $(ms "${wall[sort]}"), peak $(mb "${peak[sort]}")"
  echo "vzn check:                     $(ms "${wall[check]}"), peak $(mb "${peak[check]}")"
  echo "vzn lookup --pieces (20,000):  $(ms "${wall[lookup]}"), peak $(mb "${peak[lookup]}")"
  awk -v c="${wall[check]}" -v s="${wall[sort]}" -v l="${wall[lookup]}" -v p="${peak[check]}" -v f="$size" -v r="$ratio" 'BEGIN {
    printf "check / sort = %.3f, per round %.3f (at most 0.12); lookup / check = %.2f (at most 1.25); check peak / file = %.2f (at most 1.6)\n",
      c / s, r, l / c, p * 1024 / f }'
} | tee "$out/results.txt"

[ "$engine" -eq 1 ] || exit 0
echo "== engine benchmark"
VYAZ_BENCH_FILE="$dictionary" "$bin/vyaz_bench_dictionary" --benchmark_counters_tabular=true | tee -a "$out/results.txt"

echo "== the program (launch to splash at most 0.15 s; listing until it answers at most 0.2 s)" | tee -a "$out/results.txt"
# The program's own windows, on a private X server without a window manager.
"$root/scripts/with-desktop.sh" --bare -- bash -c '
  /usr/bin/python3 "$1/bench/app/launch_to_splash.py" "$2/vyaznoslov" "$1/data" --runs "$3"
  /usr/bin/python3 "$1/bench/app/launch_to_splash.py" "$2/vyaznoslov" "$1/data" --dictionary "$4" --runs "$3"
  "$2/bench_main_window" "$4" 2>/dev/null' bench "$root" "$bin" "$runs" "$dictionary" | tee -a "$out/results.txt"

echo "== the word map (short word laid out and painted at most 2 ms; long word 50 ms, its paint 8 ms)" |
  tee -a "$out/results.txt"
QT_QPA_PLATFORM=offscreen "$bin/bench_word_map" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true |
  tee -a "$out/results.txt"

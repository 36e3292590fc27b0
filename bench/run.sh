#!/usr/bin/env bash
# The engine's benchmark. Builds, makes a dictionary of 1,000,000 entries (about 45 MB,
# windows-1251, CR LF) and a pasted text of 20,000 letters from seed 1 in bench/out/, then
# prints, as the median of several runs with the file in the page cache:
#   - LC_ALL=C sort on the file, `vzn check` and `vzn lookup --pieces` of the text (wall time
#     and the process's peak memory), and how they compare;
#   - the engine's own benchmark: load, analysis of long pasted texts and of a typed word, and
#     listing (the first listing of a dictionary also sorts its keys).
# The summary is also written to bench/out/results.txt.
# Options: --entries N (1000000), --runs N (7).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
entries=1000000
runs=7
while [ $# -gt 0 ]; do
  case "$1" in
    --entries) entries="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) echo "usage: bench/run.sh [--entries N] [--runs N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/deps.sh"
command -v /usr/bin/time >/dev/null || { echo "bench/run.sh needs /usr/bin/time (Debian package time)" >&2; exit 1; }
cmake --preset dev -S "$root" >/dev/null
cmake --build "$root/build" --target vzn vyaz_make_dictionary vyaz_bench_dictionary >/dev/null
bin="$root/build/bin"
out="$root/bench/out"
mkdir -p "$out"
dictionary="$out/words-$entries.vzn"
text="$out/pasted-20000.txt"
if [ ! -s "$dictionary" ] || [ ! -s "$text" ]; then
  echo "== making $dictionary"
  "$bin/vyaz_make_dictionary" --entries "$entries" --seed 1 --pasted-text "$text" --letters 20000 "$dictionary"
fi
cat "$dictionary" >/dev/null
word="$(cat "$text")"

# measure NAME COMMAND...: median wall time in ms and the largest peak memory in MB of $runs runs.
declare -A wall peak
measure() {
  local name="$1"; shift
  local times=() most=0 i start end kb
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$out/.peak" "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    kb=$(tail -n 1 "$out/.peak")
    times+=($(( (end - start) / 1000 )))
    [ "$kb" -gt "$most" ] && most=$kb
  done
  wall[$name]=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  peak[$name]=$most
}
measure sort env LC_ALL=C sort "$dictionary"
measure check "$bin/vzn" check "$dictionary"
measure lookup "$bin/vzn" lookup --pieces "$dictionary" "$word"

size=$(stat -c %s "$dictionary")
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }
{
  echo "== $(date -u +%Y-%m-%d) on $(nproc) cores: $entries entries, $(mb $((size / 1024))) ($dictionary), median of $runs runs"
  echo "LC_ALL=C sort:                 $(ms "${wall[sort]}"), peak $(mb "${peak[sort]}")"
  echo "vzn check:                     $(ms "${wall[check]}"), peak $(mb "${peak[check]}")"
  echo "vzn lookup --pieces (20,000):  $(ms "${wall[lookup]}"), peak $(mb "${peak[lookup]}")"
  awk -v c="${wall[check]}" -v s="${wall[sort]}" -v l="${wall[lookup]}" -v p="${peak[check]}" -v f="$size" 'BEGIN {
    printf "check / sort = %.2f (at most 0.25); lookup / check = %.2f (at most 1.25); check peak / file = %.2f (at most 2)\n",
      c / s, l / c, p * 1024 / f }'
} | tee "$out/results.txt"

echo "== engine benchmark"
VYAZ_BENCH_FILE="$dictionary" "$bin/vyaz_bench_dictionary" --benchmark_counters_tabular=true | tee -a "$out/results.txt"

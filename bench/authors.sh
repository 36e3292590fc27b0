#!/usr/bin/env bash
# What vzn's commands for dictionary authors cost on the large dictionary of bench/run.sh
# (1,000,000 entries, windows-1251, CR LF, seed 1), as the median wall time of several rounds
# with the files in the page cache, run in turn round after round:
#   - `vzn check --all` on a copy with 1,000 planted problems (repeated words, words with a
#     space, empty words; bench/plant_problems.py) against `vzn check` on the clean file (at
#     most 1.5) and against `vzn check --quiet`, the load alone;
#   - `vzn export --stardict` and `vzn import --stardict` of the whole dictionary against
#     `LC_ALL=C sort` of the file (each at most 1.0);
# and checks the round trip: the import lists exactly what the original lists.
# Options: --entries N (1000000), --runs N (7). Results also go to bench/out/authors.txt.
set -euo pipefail
usage="bench/authors.sh [--entries N] [--runs N]"
source "$(dirname "$0")/common.sh"
parse_options "$@"
build vzn vyaz_make_dictionary
vzn="$bin/vzn"
dictionary_files
planted="$out/words-$entries-planted.vzn"
stardict="$out/stardict-$entries"
[ -s "$planted" ] || /usr/bin/python3 "$root/bench/plant_problems.py" "$dictionary" "$planted" 1000

# Wall time and processor time (user + system, in microseconds): on a machine that others share
# the wall time is mostly waiting, and the processor time says more.
declare -A times cpu
once() { # once NAME COMMAND...: one timed run, its output thrown away
  local name="$1"; shift
  local start end
  start=${EPOCHREALTIME/[.,]/}
  /usr/bin/time -f "%U %S" -o "$out/.cpu" "$@" >/dev/null 2>&1 || [ "$name" = all ] # check --all fails
  end=${EPOCHREALTIME/[.,]/}
  times[$name]+="$(( 10#$end - 10#$start )) "
  cpu[$name]+="$(tail -n 1 "$out/.cpu" | awk '{ printf "%d", ($1 + $2) * 1000000 }') "
}

cat "$dictionary" "$planted" >/dev/null
for ((i = 0; i < runs; i++)); do
  once sort env LC_ALL=C sort "$dictionary"
  once check "$vzn" check "$dictionary"
  once quiet "$vzn" check --quiet "$dictionary"
  once all "$vzn" check --all "$planted"
  rm -rf "$stardict"
  once export "$vzn" export --stardict "$dictionary" "$stardict" --name words
  once import "$vzn" import --stardict "$stardict/words.ifo" -o "$out/imported.vzn"
done
declare -A wall used
for name in sort check quiet all export import; do
  wall[$name]=$(median "${times[$name]}")
  used[$name]=$(median "${cpu[$name]}")
done

problems=$("$vzn" check --all "$planted" 2>&1 | tail -n 1 || true)
if cmp -s <("$vzn" list "$dictionary") <("$vzn" list "$out/imported.vzn"); then
  round="the import lists exactly what the original lists"
else
  round="ROUND TRIP FAILED: the import lists other entries than the original"
fi
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
{
  echo "== $(date -u +%Y-%m-%d) on $(nproc) cores: $entries entries ($dictionary), median of $runs runs"
  echo "LC_ALL=C sort:                  $(ms "${wall[sort]}")"
  echo "vzn check (with warnings):      $(ms "${wall[check]}")"
  echo "vzn check --quiet (load):       $(ms "${wall[quiet]}")"
  echo "vzn check --all, planted:       $(ms "${wall[all]}")  ($problems)"
  echo "vzn export --stardict:          $(ms "${wall[export]}")"
  echo "vzn import --stardict:          $(ms "${wall[import]}")"
  awk -v a="${wall[all]}" -v c="${wall[check]}" -v q="${wall[quiet]}" -v e="${wall[export]}" \
      -v i="${wall[import]}" -v s="${wall[sort]}" 'BEGIN {
    printf "check --all / check = %.2f (at most 1.5); check --all / check --quiet = %.2f\n", a / c, a / q
    printf "export / sort = %.2f, import / sort = %.2f (each at most 1.0)\n", e / s, i / s }'
  awk -v a="${used[all]}" -v c="${used[check]}" -v e="${used[export]}" -v i="${used[import]}" -v s="${used[sort]}" 'BEGIN {
    printf "processor time: check --all / check = %.2f; export / sort = %.2f, import / sort = %.2f\n", a / c, e / s, i / s }'
  echo "round trip: $round"
} | tee "$out/authors.txt"

#!/usr/bin/env bash
# Fuzzing that can find something new: builds the fuzz preset (build-fuzz/, clang), then runs
# every fuzz target of that build (build-fuzz/bin/fuzz_*) for MINUTES each, one after another,
# from a fresh random seed, with the options, environment and committed corpus of the target's
# own test. New coverage goes to a scratch folder, never into the committed corpus; a finding
# is printed as a file, as base64 and as the command that replays it.
#
#   scripts/fuzz.sh [MINUTES]        run every target (default 2 minutes each)
#   scripts/fuzz.sh --merge RUN_DIR  distil what a run found into each target's committed
#                                    corpus (libFuzzer -merge=1: only inputs that add coverage)
#
# Environment: FUZZ_OUT (where runs go; default build-fuzz/fuzz-runs), FUZZ_NICE (niceness of
# the fuzzers; default 19, as the machine is usually shared), FUZZ_TARGETS (a space-separated
# subset of target names).
# Exit status: 0 when no target found anything, 1 when one did, 2 on wrong usage.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
python=/usr/bin/python3

usage() { echo "usage: scripts/fuzz.sh [MINUTES] | --merge RUN_DIR" >&2; exit 2; }

mode=run
minutes=2
case "${1:-}" in
  --merge) [ $# -eq 2 ] || usage; mode=merge; run_dir="$(cd "$2" && pwd)" ;;
  "") ;;
  *) [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ] && [ $# -eq 1 ] || usage; minutes="$1" ;;
esac

# Each target's test, as the fuzz build registers it: its environment, libFuzzer options and
# committed corpus folders. Prints "TARGET<TAB>kind<TAB>value" lines.
describe_tests() {
  ctest --test-dir "$build" --show-only=json-v1 | "$python" -c '
import json, os, sys
root, build = sys.argv[1], sys.argv[2]
own = {"-seed", "-runs", "-max_total_time", "-print_final_stats", "-artifact_prefix"}
for test in json.load(sys.stdin).get("tests", []):
    command = test.get("command") or []
    targets = [a for a in command if os.path.basename(a).startswith("fuzz_") and a.startswith(build + "/bin/")]
    if not targets:
        continue
    target = os.path.basename(targets[0])
    for arg in command[command.index(targets[0]) + 1:]:
        if arg.startswith("-") and arg.split("=")[0] not in own:
            print(f"{target}\toption\t{arg}")
        elif os.path.isdir(arg) and arg.startswith(root + "/") and not arg.startswith(build + "/"):
            print(f"{target}\tcorpus\t{arg}")
    for prop in test.get("properties", []):
        if prop.get("name") == "ENVIRONMENT":
            for value in prop["value"]:
                print(f"{target}\tenv\t{value}")
' "$root" "$build"
}

# describe TARGET KIND: the values of one kind for one target, one a line.
describe() { awk -F '\t' -v t="$1" -v k="$2" '$1 == t && $2 == k { print $3 }' <<<"$tests"; }

export CCACHE_DIR="${CCACHE_DIR:-/work/.ccache}"
cmake --preset fuzz -S "$root" >/dev/null
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p' |
  grep -v '_autogen' | sort -u)
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build" >&2; exit 1; }
cmake --build "$build" -j 2 --target "${targets[@]}" >/dev/null
tests="$(describe_tests)"

if [ "$mode" = merge ]; then
  for target in "${targets[@]}"; do
    found="$run_dir/$target/new"
    corpus="$(describe "$target" corpus | head -n 1)"
    [ -d "$found" ] && [ -n "$corpus" ] || continue
    # Merge into a copy, so that only the inputs that add coverage come out as new files.
    merged="$(mktemp -d)"
    cp -rp "$corpus"/. "$merged"/
    mapfile -t options < <(describe "$target" option)
    (mapfile -t env < <(describe "$target" env); [ ${#env[@]} -eq 0 ] || export "${env[@]}"
     "$build/bin/$target" "${options[@]}" -merge=1 "$merged" "$found" >"$run_dir/$target/merge.log" 2>&1)
    added=0
    for input in "$merged"/*; do
      name="$(basename "$input")"
      [ -e "$corpus/$name" ] && continue
      cp "$input" "$corpus/found-$name"
      added=$((added + 1))
    done
    rm -rf "$merged"
    echo "$target: $added input(s) added to ${corpus#"$root"/}"
  done
  exit 0
fi

out="${FUZZ_OUT:-$build/fuzz-runs}/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$out"
seconds=$((minutes * 60))
status=0
summary=()
for target in "${targets[@]}"; do
  dir="$out/$target"
  mkdir -p "$dir/new" "$dir/findings"
  seed=$(( $(od -An -N4 -tu4 /dev/urandom) % 2147483646 + 1 ))
  mapfile -t options < <(describe "$target" option)
  mapfile -t corpora < <(describe "$target" corpus)
  mapfile -t env < <(describe "$target" env)
  echo "== $target: seed $seed, $minutes min, log $dir/fuzz.log"
  started=$SECONDS
  set +e
  ([ ${#env[@]} -eq 0 ] || export "${env[@]}"
   exec nice -n "${FUZZ_NICE:-19}" "$build/bin/$target" "${options[@]}" -seed="$seed" -max_total_time="$seconds" \
     -print_final_stats=1 -artifact_prefix="$dir/findings/" "$dir/new" "${corpora[@]}") >"$dir/fuzz.log" 2>&1
  code=$?
  set -e
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz.log" | tail -n 1)"
  took=$((SECONDS - started))
  new="$(find "$dir/new" -type f | wc -l)"
  findings=("$dir"/findings/*)
  [ -e "${findings[0]}" ] || findings=()
  line="$target: seed $seed, ${runs:-?} inputs in $took s, $new new in $dir/new, ${#findings[@]} finding(s)"
  if [ "$code" -ne 0 ] || [ ${#findings[@]} -gt 0 ]; then
    status=1
    line+=" (exit $code)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|engine and reference differ)' "$dir/fuzz.log" | head -n 5 || true
    for input in "${findings[@]}"; do
      echo "finding: $input"
      echo "base64:  $(base64 -w 0 "$input")"
      printf 'replay:  '
      printf '%q ' env "${env[@]}" "$build/bin/$target" "${options[@]}" "$input"
      echo
    done
    [ ${#findings[@]} -gt 0 ] || tail -n 20 "$dir/fuzz.log"
  fi
  echo "$line"
  summary+=("$line")
done

echo "== summary ($out)"
printf '%s\n' "${summary[@]}" | tee "$out/summary.txt"
if [ "$status" -eq 0 ]; then
  echo "nothing found; to keep the new coverage: scripts/fuzz.sh --merge $out"
fi
exit "$status"

# What the benchmark scripts share, sourced by each after it sets `usage`: the options --entries N
# (1000000) and --runs N (7), any others handled by the script's own `extra_option` function
# (which returns how many arguments it took, 0 for none it knows); the build in build/ with the
# benchmarks; the large dictionary of seed 1 in bench/out/; the median of a round's figures.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
entries=1000000
runs=7
bin="$root/build/bin"
out="$root/bench/out"

parse_options() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --entries) entries="$2"; shift 2 ;;
      --runs) runs="$2"; shift 2 ;;
      *)
        local took=0
        if declare -F extra_option >/dev/null; then extra_option "$@" || took=$?; fi
        [ "$took" -gt 0 ] || { echo "usage: $usage" >&2; exit 2; }
        shift "$took" ;;
    esac
  done
}

# build TARGET...: installs what is missing and builds those targets of the bench preset.
build() {
  "$root/scripts/deps.sh"
  cmake --preset bench -S "$root" >/dev/null
  cmake --build "$root/build" --target "$@" >/dev/null
  mkdir -p "$out"
}

# The dictionary of $entries entries and its pasted text of 20,000 letters, made once.
dictionary_files() {
  dictionary="$out/words-$entries.vzn"
  text="$out/pasted-20000.txt"
  if [ ! -s "$dictionary" ] || [ ! -s "$text" ]; then
    echo "== making $dictionary"
    "$bin/vyaz_make_dictionary" --entries "$entries" --seed 1 --pasted-text "$text" --letters 20000 "$dictionary"
  fi
}

median() { printf '%s\n' $1 | sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vyaznoslov with the bundled dictionaries.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake --preset dev -S "$root" >/dev/null
cmake --build "$root/build" --target vyaznoslov
cd "$root/data"
exec "$root/build/bin/vyaznoslov"

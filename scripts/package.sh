#!/usr/bin/env bash
# Builds the Debian package (build-package/vyaznoslov_<version>_<arch>.deb) in a release build
# of its own, compiled with Debian's hardening flags and without tests; checks it with lintian
# (any error fails; warnings and notes are printed); then unpacks it and runs the installed-program
# check on it: its tree, the validators, and the program started from its menu entry on a private
# desktop.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-package"
"$root/scripts/deps.sh"

# As Debian builds its own packages: build type None, flags from dpkg-buildflags.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DVYAZ_BENCH=OFF -DVYAZ_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/vyaznoslov_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package="$(ls "$build"/vyaznoslov_*.deb)"

echo "== lintian $(basename "$package")"
lintian --fail-on error --display-info "$package"

echo "== the unpacked package as installed"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
dpkg-deb -x "$package" "$stage"
desktop_file="$(ls "$stage"/usr/share/applications/*.desktop)"
LC_ALL=C.UTF-8 "$root/scripts/with-desktop.sh" --a11y -- /usr/bin/python3 "$root/tests/install/check_install.py" \
  --source-dir "$root" --staged "$stage" --prefix /usr --version "$(dpkg-deb -f "$package" Version)" \
  --app-id "$(basename "$desktop_file" .desktop)"

echo "$package: $(stat -c %s "$package") bytes"

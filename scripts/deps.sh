#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, skipping what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  fonts-dejavu-core fonts-liberation2
  time sdcv
  xvfb openbox xcompmgr x11-utils x11-xserver-utils xdotool wmctrl xclip imagemagick
  dbus-daemon at-spi2-core python3-pyatspi python3-xlib
  qt6-translations-l10n
  desktop-file-utils appstream man-db lintian dpkg-dev file
  g++-mingw-w64-x86-64-posix wine wine64 nsis zip unzip
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
  echo "Please install these packages with your system's package manager: ${missing[*]}" >&2
  exit 1
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

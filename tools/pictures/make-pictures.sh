#!/bin/sh
# Builds the drawing tools and redraws resources/images (splash.jpg, authors.jpg) and
# resources/icons (the application icon as PNGs at every size and as SVG).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${TMPDIR:-/tmp}/vyaznoslov-pictures
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/draw_pictures" "$here/../../resources/images"
mkdir -p "$here/../../resources/icons"
QT_QPA_PLATFORM=offscreen "$build/draw_icon" "$here/../../resources/icons"

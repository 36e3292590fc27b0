#!/bin/sh
# Builds the drawing tool and redraws resources/images/splash.jpg and authors.jpg.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${TMPDIR:-/tmp}/vyaznoslov-pictures
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/draw_pictures" "$here/../../resources/images"

#!/usr/bin/env bash
# package.sh [BUILD_DIR]: from a Windows build (default build-windows) makes, in BUILD_DIR/package,
#   vyaznoslov-2.0.0-win64.zip   the programs, the DLLs and plugins they need and the dictionaries,
#                                in one folder that runs from wherever it is unpacked, and
#   vyaznoslov-2.0.0-setup.exe   an NSIS installer of the same files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build-windows}" && pwd)"
version=2.0.0
name="vyaznoslov-$version-win64"
out="$build/package"
stage="$out/$name"
strip=x86_64-w64-mingw32-strip

rm -rf "$out"
mkdir -p "$stage/platforms" "$stage/imageformats" "$stage/styles" "$stage/translations"
bin="$build/bin"
# bin holds links to Qt's and MinGW's files (cmake/WindowsRuntime.cmake); the package holds copies.
cp -L "$bin/vyaznoslov.exe" "$bin/vzn.exe" "$stage/"
cp -L "$bin/Qt6Core.dll" "$bin/Qt6Gui.dll" "$bin/Qt6Widgets.dll" \
  "$bin/libstdc++-6.dll" "$bin/libgcc_s_seh-1.dll" "$bin/libwinpthread-1.dll" "$stage/"
cp -L "$bin/platforms/qwindows.dll" "$stage/platforms/"
cp -L "$bin/imageformats/"*.dll "$stage/imageformats/"
cp -L "$bin/styles/"*.dll "$stage/styles/"
cp -L "$bin/translations/"qtbase_*.qm "$stage/translations/"
cp "$root/data/charrus.vzn" "$root/data/chareng.vzn" "$root/data/charroot.vzn" "$stage/"
find "$stage" -name '*.exe' -o -name '*.dll' | while read -r file; do
  chmod u+w "$file"
  "$strip" --strip-unneeded "$file"
done

(cd "$out" && zip -q -r -9 "$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSOURCE="$stage" -DOUTFILE="$out/vyaznoslov-$version-setup.exe" \
  "$here/installer.nsi"
ls -l "$out/$name.zip" "$out/vyaznoslov-$version-setup.exe"

#!/usr/bin/env bash
# veldrin-data pictures: writes the two built-in pictures (the generators' pixels, which
# pictures_tests compares with the compiled-in ones), and ImageMagick reads them as upright TGA images.
# usage: pictures_command_test.sh VELDRIN_DATA
set -euo pipefail
veldrin_data=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

"$veldrin_data" pictures "$folder/out"
[ -s "$folder/out/dialog.tga" ] && [ -s "$folder/out/hidden.tga" ]

if command -v identify >/dev/null 2>&1; then
  [ "$(identify -format '%m %wx%h' "$folder/out/dialog.tga")" = "TGA 512x384" ]
  [ "$(identify -format '%m %wx%h' "$folder/out/hidden.tga")" = "TGA 640x480" ]
  # Upright in viewers: stored top row first, and the header says so.
  [ "$(identify -format '%[orientation]' "$folder/out/dialog.tga")" = "TopLeft" ]
  [ "$(identify -format '%[orientation]' "$folder/out/hidden.tga")" = "TopLeft" ]
fi

# A wrong command line is a usage error.
status=0
"$veldrin_data" pictures 2>/dev/null || status=$?
[ "$status" -eq 2 ]
echo "pictures_command: ok"

#!/bin/sh
# Copies the game's fonts from Debian packages into assets/Fonts, each with its licence beside it:
# Comfortaa (fonts-comfortaa) draws the interface; DejaVu Sans (fonts-dejavu-core) draws what Comfortaa
# lacks, such as the capital star. The outputs are committed; run this again after a package update.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
fonts="$root/assets/Fonts"
mkdir -p "$fonts"

need() { [ -f "$1" ] || { echo "missing $1 (install $2)" >&2; exit 1; }; }

comfortaa=/usr/share/fonts/truetype/comfortaa
need "$comfortaa/Comfortaa-Regular.ttf" fonts-comfortaa
cp "$comfortaa/Comfortaa-Regular.ttf" "$comfortaa/Comfortaa-Bold.ttf" "$fonts/"
gzip -dc /usr/share/doc/fonts-comfortaa/OFL.txt.gz > "$fonts/Comfortaa-OFL.txt"

dejavu=/usr/share/fonts/truetype/dejavu
need "$dejavu/DejaVuSans.ttf" fonts-dejavu-core
cp "$dejavu/DejaVuSans.ttf" "$fonts/"
cp /usr/share/doc/fonts-dejavu-core/copyright "$fonts/DejaVuSans-LICENSE.txt"

#!/usr/bin/env bash
# Draws marrowby.png, the window's icon: a stack of pages on a teal tile, a serif
# "A" becoming a sans "a". Needs ImageMagick and the DejaVu fonts; the PNG is kept in the
# tree, so this only runs when the icon is redrawn.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
    -fill '#1f4e5f' -draw 'roundrectangle 8,8 247,247 44,44' \
    -fill '#2f7487' -draw 'roundrectangle 20,20 235,235 36,36' \
    -fill '#d9e4e6' -draw 'roundrectangle 58,46 206,222 10,10' \
    -fill '#fbf7ef' -draw 'roundrectangle 48,36 196,212 10,10' \
    -font DejaVu-Serif-Bold -pointsize 112 -fill '#1f4e5f' -annotate +58+150 'A' \
    -stroke '#e08a1e' -strokewidth 9 -draw 'line 92,178 150,178' -strokewidth 1 -stroke none \
    -fill '#e08a1e' -draw 'polygon 148,164 172,178 148,192' \
    -font DejaVu-Sans-Bold -pointsize 84 -fill '#e08a1e' -annotate +132+132 'a' \
    marrowby.png

# The launcher icons at the usual theme sizes, rendered from marrowby.svg (needs
# rsvg-convert from librsvg2-bin). The SVG is installed too, for sizes in between.
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" marrowby.svg -o "hicolor/marrowby-$size.png"
done

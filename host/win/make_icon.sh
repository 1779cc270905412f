#!/usr/bin/env bash
# Draws tolvane's icon — a white arrow going down into a tray, on a rounded blue square — and
# writes tolvane.ico beside this script with the seven sizes of icon group 101 (16, 20, 24, 32,
# 40, 48 and 256 pixels; 256 stored as PNG, the rest as bitmaps). The .ico is committed; run this
# again only when the design changes. Needs ImageMagick's convert.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The design on a 1024-pixel grid. Small sizes are scaled down from it with a sharp filter.
convert -size 1024x1024 gradient:'#2b8ee0-#0063b1' "$work/fill.png"
convert -size 1024x1024 xc:none -fill white \
    -draw 'roundrectangle 40,40 983,983 200,200' "$work/mask.png"
convert "$work/fill.png" "$work/mask.png" -alpha off -compose CopyOpacity -composite \
    -fill white \
    -draw 'rectangle 442,170 582,520' \
    -draw 'polygon 300,470 724,470 512,700' \
    -draw 'roundrectangle 230,600 330,830 30,30' \
    -draw 'roundrectangle 694,600 794,830 30,30' \
    -draw 'roundrectangle 230,740 794,830 30,30' \
    "$work/master.png"

sizes=(16 20 24 32 40 48 256)
images=()
for size in "${sizes[@]}"; do
    convert "$work/master.png" -filter Lanczos -resize "${size}x${size}" \
        -depth 8 -define png:color-type=6 "$work/$size.png"
    images+=("$work/$size.png")
done
convert "${images[@]}" "$here/tolvane.ico"

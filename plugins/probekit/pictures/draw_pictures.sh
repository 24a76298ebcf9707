#!/usr/bin/env bash
# Draws the vidavododiv odav pictures with ImageMagick:
#   image1.png .. image4.png   the seesaw movement of the tip calibration
#   mt_klein.PNG               the tool with its body coordinate system
#   lock.png                   the window icon of a locked configuration
#   ../../probekitext/pictures/red.png, green.png, grey.png  tab states
# Run from anywhere; the files land beside this script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
convert=/usr/bin/convert
png() { eval "$convert $1 -depth 8 -define png:exclude-chunks=date,time PNG32:'$2'"; }

# A pen-shaped tool pivoting about its fixed tip at (110,200), tilted by $1 degrees.
tool() {
  local angle=$1
  echo "-size 220x220 xc:white -fill '#d8d8d8' -draw 'rectangle 40,200 180,206'"
  echo "-fill none -stroke '#303840' -strokewidth 6 -draw \"translate 110,200 rotate $angle line 0,0 0,-150\""
  echo "-stroke none -fill '#c02020' -draw \"translate 110,200 rotate $angle circle 0,-150 0,-160 circle -18,-120 -18,-128 circle 18,-110 18,-118\""
  echo "-fill '#2040c0' -draw 'circle 110,200 110,195'"
}
i=1
for a in -25 -8 8 25; do
  png "$(tool $a | tr '\n' ' ')" "$here/image$i.png"
  i=$((i + 1))
done
png "$(tool 0 | tr '\n' ' ') -stroke '#1f8a2a' -strokewidth 2 -draw 'line 110,200 110,150' -stroke '#2040c0' -draw 'line 110,200 60,200'" "$here/mt_klein.PNG"
png "-size 16x16 xc:none -fill '#c89a1e' -draw 'roundrectangle 2,7 13,15 2,2' \
  -fill none -stroke '#7a5c10' -strokewidth 2 -draw 'arc 4,1 11,12 180,360' \
  -stroke none -fill '#203048' -draw 'rectangle 7,10 8,13'" "$here/lock.png"
ext="$here/../../probekitext/pictures"
png "-size 14x14 xc:none -fill '#1fa02a' -draw 'circle 7,7 7,1'" "$ext/green.png"
png "-size 14x14 xc:none -fill '#d02020' -draw 'circle 7,7 7,1'" "$ext/red.png"
png "-size 14x14 xc:none -fill '#909090' -draw 'circle 7,7 7,1'" "$ext/grey.png"

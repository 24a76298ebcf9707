#!/usr/bin/env bash
# Draws the pictures of the body tables with ImageMagick, 16 x 16 each:
#   green.png, red.png, yellow.png  calibration state: full or custom,
#                                   not calibrated, optical only
#   118.png                         delete: an orange-red cross
#   48.png                          reset: green circular arrows
#   19.png, 24.png                  move the body up / down
# Run from anywhere.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
out() { echo "-depth 8 -define png:exclude-chunks=date,time PNG32:$here/$1"; }

dot() {
  $convert -size 16x16 xc:none -fill "$2" -stroke "$3" -strokewidth 1 \
    -draw 'circle 7.5,7.5 7.5,1.5' -fill '#ffffff80' -stroke none -draw 'circle 6,5.5 6,4' $(out "$1")
}
dot green.png '#2fa84f' '#1d6b32'
dot red.png '#d83a2e' '#8a2119'
dot yellow.png '#f2c318' '#9c7c0c'

$convert -size 16x16 xc:none -stroke '#e8461c' -strokewidth 3 -draw 'stroke-linecap round' \
  -draw 'line 4,4 12,12' -draw 'line 12,4 4,12' $(out 118.png)

$convert -size 16x16 xc:none -fill none -stroke '#2e9a3e' -strokewidth 2 \
  -draw 'arc 2.5,2.5 13.5,13.5 200,340' -draw 'arc 2.5,2.5 13.5,13.5 20,160' \
  -fill '#2e9a3e' -stroke none \
  -draw 'polygon 11,2 15,6 10,7' -draw 'polygon 5,14 1,10 6,9' $(out 48.png)

arrow() {
  $convert -size 16x16 xc:none -fill '#2a5bb8' -stroke '#1b3c7a' -strokewidth 1 \
    -draw "polygon $2" $(out "$1")
}
arrow 19.png '8,2 14,9 10,9 10,14 6,14 6,9 2,9'
arrow 24.png '8,14 14,7 10,7 10,2 6,2 6,7 2,7'

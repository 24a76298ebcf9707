#!/usr/bin/env bash
# Draws the router picture of the output settings dialog's router check box
# what's-this with ImageMagick: the controller, this computer and the
# receiving application, the data passing through this computer. Run from
# anywhere; the picture lands in images/ beside this script. The lock of a
# locked configuration is the camera settings dialog's picture.
set -euo pipefail
images="$(cd "$(dirname "$0")" && pwd)/images"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
mkdir -p "$images"
"$convert" -size 240x70 xc:white \
  -fill '#c8d8f0' -stroke '#304060' -strokewidth 2 -draw 'roundrectangle 6,18 62,52 5,5' \
  -fill '#d0f0c8' -stroke '#305030' -draw 'roundrectangle 92,18 148,52 5,5' \
  -fill '#f0e0c0' -stroke '#604020' -draw 'roundrectangle 178,18 234,52 5,5' \
  -fill none -stroke '#202020' -strokewidth 2 -draw 'line 62,35 88,35' -draw 'line 148,35 174,35' \
  -fill '#202020' -stroke none -draw 'polygon 88,30 92,35 88,40' -draw 'polygon 174,30 178,35 174,40' \
  -stroke '#a02020' -strokewidth 2 -fill none -draw 'arc 40,2 200,34 200,340' \
  -depth 8 -define png:exclude-chunks=date,time PNG24:"$images/act_as_router_whatsthis.png"

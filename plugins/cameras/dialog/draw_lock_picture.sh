#!/usr/bin/env bash
# Draws the lock the camera settings dialog shows as its window icon while
# the configuration is locked: a transparent 32 x 32 padlock, drawn with
# ImageMagick. Run from anywhere; the picture lands in images/ beside this
# script.
set -euo pipefail
images="$(cd "$(dirname "$0")" && pwd)/images"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
mkdir -p "$images"
"$convert" -size 32x32 xc:none \
  -fill none -stroke '#505860' -strokewidth 3 -draw 'roundrectangle 9,3 23,20 6,6' \
  -fill '#d8a020' -stroke '#705010' -strokewidth 1 -draw 'roundrectangle 5,13 27,30 3,3' \
  -fill '#403010' -stroke none -draw 'circle 16,20 16,18' -draw 'rectangle 15,20 17,25' \
  -depth 8 -define png:exclude-chunks=date,time PNG32:"$images/lock.png"

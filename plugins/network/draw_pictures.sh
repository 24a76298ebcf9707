#!/usr/bin/env bash
# Draws the output settings dialog's pictures with ImageMagick: the lock of a
# locked configuration (32 x 32) and the router picture of the router check
# box's what's-this (the controller, this computer and the receiving
# application, the data passing through this computer). Run from anywhere;
# the pictures land in images/ beside this script.
set -euo pipefail
images="$(cd "$(dirname "$0")" && pwd)/images"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
mkdir -p "$images"
"$convert" -size 32x32 xc:none \
  -fill none -stroke '#505860' -strokewidth 3 -draw 'roundrectangle 9,3 23,20 6,6' \
  -fill '#d8a020' -stroke '#705010' -strokewidth 1 -draw 'roundrectangle 5,13 27,30 3,3' \
  -fill '#403010' -stroke none -draw 'circle 16,20 16,18' -draw 'rectangle 15,20 17,25' \
  -depth 8 -define png:exclude-chunks=date,time PNG32:"$images/lock.png"
"$convert" -size 240x70 xc:white \
  -fill '#c8d8f0' -stroke '#304060' -strokewidth 2 -draw 'roundrectangle 6,18 62,52 5,5' \
  -fill '#d0f0c8' -stroke '#305030' -draw 'roundrectangle 92,18 148,52 5,5' \
  -fill '#f0e0c0' -stroke '#604020' -draw 'roundrectangle 178,18 234,52 5,5' \
  -fill none -stroke '#202020' -strokewidth 2 -draw 'line 62,35 88,35' -draw 'line 148,35 174,35' \
  -fill '#202020' -stroke none -draw 'polygon 88,30 92,35 88,40' -draw 'polygon 174,30 178,35 174,40' \
  -stroke '#a02020' -strokewidth 2 -fill none -draw 'arc 40,2 200,34 200,340' \
  -depth 8 -define png:exclude-chunks=date,time PNG24:"$images/act_as_router_whatsthis.png"

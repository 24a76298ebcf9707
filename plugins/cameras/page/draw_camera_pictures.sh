#!/usr/bin/env bash
# Draws the camera pictures of the camera page with ImageMagick: one
# transparent 120 x 90 picture per camera family, a camera body with its lens
# and ring of flash LEDs in the family's colour and the family's name below.
# Run from anywhere; the pictures land in images/ beside this script.
set -euo pipefail
images="$(cd "$(dirname "$0")" && pwd)/images"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
mkdir -p "$images"

# picture <file stem> <name shown> <body colour>
picture() {
  local stem=$1 name=$2 colour=$3
  "$convert" -size 120x90 xc:none \
    -fill "$colour" -stroke '#202830' -strokewidth 2 -draw 'roundrectangle 18,6 102,66 8,8' \
    -fill '#101418' -stroke '#c0c8d0' -strokewidth 2 -draw 'circle 60,36 60,20' \
    -fill '#e04040' -stroke none \
    -draw 'circle 60,14 60,12 circle 82,36 84,36 circle 60,58 60,60 circle 38,36 36,36' \
    -draw 'circle 76,20 77,19 circle 76,52 77,53 circle 44,52 43,53 circle 44,20 43,19' \
    -fill '#202830' -font DejaVu-Sans-Bold -pointsize 11 -gravity south -annotate +0+4 "$name" \
    -depth 8 -define png:exclude-chunks=date,time PNG32:"$images/${stem}_transparent.png"
}

picture lumacam1 'LumaCam 1' '#8aa0b8'
picture lumacam2 'LumaCam 2' '#7fb08a'
picture lumacam3 'LumaCam 3' '#b8a070'
picture lumacam_s_s0 'LumaCam S0' '#a0a8b0'
picture lumacam_s_s1 'LumaCam S1' '#9098c8'
picture lumacam_sc 'LumaCam SC' '#c89098'
picture lumacam_is1 'LumaCam IS1' '#90c0c0'
picture lumacam_se 'LumaCam SE' '#c0c090'
picture lumacam5 'LumaCam 5' '#6080a0'
picture lumacam5_c 'LumaCam 5 C' '#a06080'
picture lumacam_ic 'LumaCam IC' '#80a060'
picture unknown 'unknown' '#b0b0b0'

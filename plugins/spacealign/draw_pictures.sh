#!/usr/bin/env bash
# Draws the room adjustment's pictures with ImageMagick into pictures/:
# the coarse tab's room pictures (206 x 206, dark blue at the top shading to
# white), the matching help's pictures, the tracking lamps and the lock.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/pictures"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
mkdir -p "$out"
# The last argument is the output file.
png() { "$convert" "${@:1:$#-1}" -depth 8 -define png:exclude-chunks=date,time "${@: -1}"; }
bg() { "$convert" -size 206x206 gradient:'#10206a'-white "$@"; }

bg -depth 8 -define png:exclude-chunks=date,time PNG24:"$out/background.png"
# The room calibration angle lying on the floor.
bg -fill '#606060' -stroke '#202020' -strokewidth 2 \
  -draw 'polygon 60,150 150,150 165,135 75,135' -draw 'polygon 60,150 75,135 48,110 33,125' \
  -depth 8 -define png:exclude-chunks=date,time PNG24:"$out/normal.png"
# The angle standing upright.
bg -fill '#606060' -stroke '#202020' -strokewidth 2 \
  -draw 'rectangle 70,60 82,160' -draw 'rectangle 70,150 150,162' \
  -depth 8 -define png:exclude-chunks=date,time PNG24:"$out/powerwall_standing.png"
# The camera bar with its middle camera.
bg -fill '#505050' -stroke '#202020' -strokewidth 2 \
  -draw 'rectangle 30,40 176,52' -fill '#d0d0d0' -draw 'circle 103,46 103,41' \
  -depth 8 -define png:exclude-chunks=date,time PNG24:"$out/mid_camera.png"

# Two coordinate systems, O and T, each three arrows.
png -size 360x200 xc:white -strokewidth 3 -fill none \
  -stroke '#c00000' -draw 'line 80,130 140,130' -draw 'line 250,90 310,90' \
  -stroke '#00a000' -draw 'line 80,130 80,70' -draw 'line 250,90 250,30' \
  -stroke '#0000c0' -draw 'line 80,130 45,165' -draw 'line 250,90 215,125' \
  -stroke none -fill black -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 22 -draw 'text 95,165 "O"' -draw 'text 265,125 "T"' \
  PNG24:"$out/transformation.png"
png -size 230x90 xc:white -fill black -font /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf -pointsize 13 \
  -draw 'text 8,20 "1 -20.00 -30.00 0.00"' -draw 'text 8,40 "2 0.00 110.00 0.00"' \
  -draw 'text 8,60 "3 80.00 80.00 0.00"' -draw 'text 8,80 "4 100.00 -25.00 0.00"' \
  PNG24:"$out/ref_point_format.png"

lamp() { png -size 19x19 xc:none -fill "$1" -stroke '#303030' -draw 'circle 9,9 9,2' PNG32:"$out/$2"; }
lamp '#a0a0a0' grey.png
lamp '#20c020' green.png
lamp '#e02020' red.png
png -size 22x22 xc:none -fill none -stroke '#505050' -strokewidth 2 -draw 'arc 6,2 16,14 180,360' \
  -fill '#d0a020' -stroke '#604000' -strokewidth 1 -draw 'rectangle 4,9 18,20' PNG32:"$out/lock.png"

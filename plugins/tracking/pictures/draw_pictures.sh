#!/usr/bin/env bash
# Draws the pictures of the tracking dialogs with ImageMagick:
#   lock.png       16 x 16, window icon while the configuration is locked
#   bodytable.png  example of the fixed angle table (help page)
#   readout.png    example of the data display with fixed angles (help page)
# Run from anywhere.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
font=DejaVu-Sans
out() { echo "-depth 8 -define png:exclude-chunks=date,time PNG32:$here/$1"; }

# A padlock: grey shackle over a golden body with a dark keyhole.
$convert -size 16x16 xc:none \
  -fill none -stroke '#6b6b6b' -strokewidth 2 -draw 'arc 4,1 12,11 180,360' -draw 'line 4,6 4,8' -draw 'line 12,6 12,8' \
  -fill '#e0a800' -stroke '#8a6400' -strokewidth 1 -draw 'roundrectangle 2,7 14,15 1,1' \
  -fill '#3b2a00' -stroke none -draw 'circle 8,10.5 8,9.5' -draw 'rectangle 7.5,11 8.5,13' $(out lock.png)

# A table: header row and three body rows, the second one grey.
table() {
  local rows=(
    "ID|Name|rx|ry|rz"
    "1|Pointer|[x] 10.00|[ ] 0.00|[ ] 0.00"
    "2|Head|0.0|0.0|0.0"
    "3|Wand|[ ] 0.00|[x] -5.50|[ ] 0.00"
  )
  local x=(8 48 160 260 360) draw=() y=22 colour
  for i in "${!rows[@]}"; do
    IFS='|' read -r -a cells <<<"${rows[$i]}"
    colour='#000000'; [ "$i" = 2 ] && colour='#b0b0b0'
    for c in "${!cells[@]}"; do
      draw+=(-fill "$colour" -annotate "+${x[$c]}+$y" "${cells[$c]}")
    done
    y=$((y + 26))
  done
  $convert -size 460x112 xc:white -font "$font" -pointsize 13 \
    -fill '#e8e8e8' -draw 'rectangle 0,0 459,29' -fill none -stroke '#a0a0a0' -draw 'rectangle 0,0 459,111' \
    -stroke none "${draw[@]}" $(out bodytable.png)
}
table

# Data lines of the display: the fixed axes stay at their angle.
$convert -size 460x90 xc:white -font DejaVu-Sans-Mono -pointsize 13 -fill '#000000' \
  -annotate +8+22 'ID  x [mm]    y [mm]    z [mm]   rx     ry     rz' \
  -annotate +8+46 ' 1  120.31   -45.02   830.77  10.00  -3.21  91.40' \
  -annotate +8+70 ' 3   20.84   310.55   912.03   1.72  -5.50  12.06' $(out readout.png)

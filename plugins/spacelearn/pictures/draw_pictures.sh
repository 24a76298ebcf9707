#!/usr/bin/env bash
# Draws the room calibration's pictures with ImageMagick:
#   lock.png                 the lock shown as window icon of a locked configuration
#   normal.png, powerwall.png, powerwall_standing.png, mid_camera.png
#                            the room coordinate system of each type (166 x 124):
#                            the angle tool on the floor or the wall and its axes
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
navy='#203048'
keep='-depth 8 -define png:exclude-chunks=date,time'

eval "$convert -size 32x32 xc:none -stroke '$navy' -strokewidth 4 -fill none \
  -draw 'arc 8,3 24,21 180,360' -stroke none -fill '$navy' -draw 'roundrectangle 4,13 27,30 3,3' \
  -fill white -draw 'circle 16,20 16,17' -draw 'rectangle 15,20 17,26' $keep PNG32:'$here/lock.png'"

# axes <file> <extra draw> then three times <label> <end x> <end y>
axes() {
  local file=$1 extra=$2
  shift 2
  local draw="" colour
  for colour in '#c02020' '#208020' '#2040c0'; do
    draw="$draw -stroke '$colour' -strokewidth 3 -draw 'line 60,80 $2,$3'"
    draw="$draw -stroke none -fill '$navy' -font DejaVu-Sans-Bold -pointsize 14 -draw \"text $(($2 + 4)),$(($3 + 4)) '$1'\""
    shift 3
  done
  eval "$convert -size 166x124 xc:'#f4f6fa' -stroke '#888888' -strokewidth 1 -fill none $extra $draw \
    $keep PNG24:'$here/$file'"
}
floor="-draw 'polygon 20,100 110,100 150,70 60,70'"
wall="-draw 'rectangle 40,20 130,95'"
axes normal.png "$floor" X 130 80 Y 60 20 Z 25 105
axes powerwall.png "$wall" X 130 80 Y 60 20 Z 25 105
axes powerwall_standing.png "$wall" X 130 80 Z 60 20 Y 25 105
axes mid_camera.png "$floor -fill '#888888' -draw 'circle 60,80 60,72'" X 130 80 Y 60 20 Z 25 105

#!/usr/bin/env bash
# Draws the finger tracking pictures with ImageMagick:
#   lock.png                          window icon of a locked configuration
#   green|yellow|red.png              calibration states of the hands
#   greenStone|yellowStone|redStone   the same as square lamps
#   calibration1..4.png               the hand in the two calibration steps
#                                     (1 stretched, 2..4 fingers moving)
#   <n>_finger_<AR|VR>[_L|_R].png     the thimble sets, left and right hand
# Run from anywhere; the files land in res/ beside this script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/res"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
mkdir -p "$out"
png() { eval "$convert $1 -depth 8 -define png:exclude-chunks=date,time PNG32:'$2'"; }

png "-size 16x16 xc:none -fill '#c89a1e' -draw 'roundrectangle 2,7 13,15 2,2' \
  -fill none -stroke '#7a5c10' -strokewidth 2 -draw 'arc 4,1 11,12 180,360' \
  -stroke none -fill '#203048' -draw 'rectangle 7,10 8,13'" "$out/lock.png"
for c in green:#1fa02a yellow:#e0c020 red:#d02020; do
  name=${c%%:*}; colour=${c#*:}
  png "-size 14x14 xc:none -fill '$colour' -draw 'circle 7,7 7,1'" "$out/$name.png"
  png "-size 14x14 xc:none -fill '$colour' -stroke '#404040' -draw 'rectangle 2,2 11,11'" "$out/${name}Stone.png"
done

# A hand: palm and five fingers; $1 the finger tilt in pixels (the moving
# step), $2 the file.
hand() {
  local t=$1 f=$2
  png "-size 120x120 xc:white -fill '#f0c8a0' -stroke '#806040' -strokewidth 2 \
    -draw 'roundrectangle 35,60 85,110 8,8' \
    -draw 'line 10,70 35,80' \
    -draw 'roundrectangle 38,$((15+t)) 47,60 4,4' -draw 'roundrectangle 50,$((10-t)) 59,60 4,4' \
    -draw 'roundrectangle 62,$((12+t)) 71,60 4,4' -draw 'roundrectangle 74,$((20-t)) 83,60 4,4' \
    -strokewidth 8 -draw 'line 12,68 34,78'" "$f"
}
hand 0 "$out/calibration1.png"
hand 3 "$out/calibration2.png"
hand 6 "$out/calibration3.png"
hand -3 "$out/calibration4.png"

# A thimble set: n thimbles in a colour by kind, a side letter.
thimbles() {
  local n=$1 kind=$2 side=$3 f=$4 colour='#3060c0'
  [ "$kind" = VR ] && colour='#c06030'
  local draw="-size 120x80 xc:white -fill '$colour' -stroke '#202020'"
  local i
  for ((i = 0; i < n; i++)); do
    draw="$draw -draw 'circle $((15 + i * 22)),35 $((15 + i * 22)),27'"
  done
  draw="$draw -stroke none -fill black -font DejaVu-Sans -pointsize 14 -draw \"text 5,72 '$n $kind${side:+ $side}'\""
  png "$draw" "$f"
}
for set in 5:AR 3:AR 3:VR; do
  n=${set%%:*}; kind=${set#*:}
  thimbles "$n" "$kind" "" "$out/${n}_finger_${kind}.png"
  thimbles "$n" "$kind" L "$out/${n}_finger_${kind}_L.png"
  thimbles "$n" "$kind" R "$out/${n}_finger_${kind}_R.png"
done

#!/usr/bin/env bash
# Draws the body calibration pictures with ImageMagick:
#   lock.png                    the window icon of a locked configuration
#   images/green.png, red.png   tracked and calibrated states of the targets
#   images/<coordinate>.png     where a standard body's coordinate system lies
#   images/<target>_<coordinate>.png  the same for the 5DOF target types
# Run from anywhere; the files land beside this script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
font=DejaVu-Sans
mkdir -p "$here/images"
png() { eval "$convert $1 -depth 8 -define png:exclude-chunks=date,time PNG32:'$2'"; }

png "-size 16x16 xc:none -fill '#c89a1e' -draw 'roundrectangle 2,7 13,15 2,2' \
  -fill none -stroke '#7a5c10' -strokewidth 2 -draw 'arc 4,1 11,12 180,360' \
  -stroke none -fill '#203048' -draw 'rectangle 7,10 8,13'" "$here/lock.png"
png "-size 14x14 xc:none -fill '#1fa02a' -draw 'circle 7,7 7,1'" "$here/images/green.png"
png "-size 14x14 xc:none -fill '#d02020' -draw 'circle 7,7 7,1'" "$here/images/red.png"

# An axis from (x,y) in direction (dx,dy), coloured and named.
axis() {
  local x=$1 y=$2 dx=$3 dy=$4 c=$5 n=$6
  echo "-stroke '$c' -strokewidth 3 -draw 'line $x,$y $((x+dx)),$((y+dy))'"
  echo "-stroke none -fill '$c' -draw 'circle $((x+dx)),$((y+dy)) $((x+dx+4)),$((y+dy))'"
  echo "-font $font -pointsize 14 -draw \"text $((x+dx+6)),$((y+dy+5)) '$n'\""
}
# x to the right, y up, z to the lower left, from (x,y).
axes() {
  axis "$1" "$2" 60 0 '#c02020' x
  axis "$1" "$2" 0 -60 '#1f8a2a' y
  axis "$1" "$2" -34 34 '#2040c0' z
}
caption() { echo "-font $font -pointsize 13 -fill '#203048' -draw \"text 8,172 '$1'\""; }
# Four markers of a standard body; the origin drawn at (ox,oy).
standard() {
  echo "-fill none -stroke '#808890' -strokewidth 2 -draw 'polyline 70,60 150,50 170,120 80,130 70,60'"
  echo "-stroke none -fill '#303840' -draw 'circle 70,60 70,52 circle 150,50 150,42 circle 170,120 170,112 circle 80,130 80,122'"
}
picture() { # name caption origin-x origin-y [extra]
  png "-size 240x180 xc:white $(standard | tr '\n' ' ') $5 $(axes "$3" "$4" | tr '\n' ' ') $(caption "$2")" \
    "$here/images/$1.png"
}
picture due_to_body "due to body: origin in the centre" 118 90 ""
picture due_to_room "due to room: origin in a marker" 70 60 "-fill none -stroke '#d8dde3' -draw 'rectangle 4,4 235,150'"
picture due_to_room_cog "due to room: origin in the centre" 118 90 "-fill none -stroke '#d8dde3' -draw 'rectangle 4,4 235,150'"

# A 5DOF target: markers on one line (the named axis); with cylinders drawn
# as a bar around it. Two cylinders carry a second axis.
fivedof() { # name caption direction cylinder
  local line
  case "$3" in
    x) line="40,90 200,90" ;;
    y) line="120,20 120,150" ;;
    z) line="170,40 70,140" ;;
  esac
  local bar=""
  [ "$4" = yes ] && bar="-fill none -stroke '#b0b8c0' -strokewidth 16 -draw 'line $line'"
  png "-size 240x180 xc:white $bar -fill none -stroke '#303840' -strokewidth 2 -draw 'line $line' \
    $(axes 120 90 | tr '\n' ' ') $(caption "$2")" "$here/images/$1.png"
}
for d in x y z; do
  fivedof "tt_5dof_cootype_$d" "5DOF: markers along $d" "$d" no
  fivedof "tt_5dof_cyl_cootype_$d" "5DOF cylinder along $d" "$d" yes
done
for p in xy xz yx yz zx zy; do
  a=${p:0:1} b=${p:1:1}
  png "-size 240x180 xc:white -fill none -stroke '#b0b8c0' -strokewidth 12 \
    -draw 'line 30,40 110,40' -draw 'line 140,140 210,140' $(axes 120 90 | tr '\n' ' ') \
    $(caption "two cylinders: first along $a, second in $b")" "$here/images/tt_2x5dof_cyl_cootype_$p.png"
done

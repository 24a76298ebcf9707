#!/usr/bin/env bash
# Draws the project's pictures with ImageMagick:
#   images/logos/oxa_transparent.png  the milvor2 logo for the about dialog
#   images/oxa_menue_intro.png        the connect dialog's background (550 x 343,
#                                     its size), light where the dialog's black
#                                     texts lie, the logo on a navy panel
# The logo: three markers of a rigid body joined to a triangle, and the name.
# Run from anywhere; check_contrast.py checks the texts' contrast afterwards.
set -euo pipefail
images="$(cd "$(dirname "$0")/../images" && pwd)"
convert=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in
navy='#203048'
light='#e9eef5'
font=DejaVu-Sans-Bold

# The logo's drawing at (x, y) in colour c, 182 x 68 pixels.
logo() {
  local x=$1 y=$2 c=$3
  echo "-stroke $c -strokewidth 3 -fill none"
  echo "-draw \"translate $x,$y polyline 12,48 30,18 48,48 12,48\""
  echo "-stroke none -fill $c"
  echo "-draw \"translate $x,$y circle 12,48 12,40 circle 30,18 30,10 circle 48,48 48,40\""
  echo "-font $font -pointsize 25 -fill $c"
  echo "-draw \"translate $x,$y text 60,44 'milvor2'\""
}

eval "$convert -size 182x68 xc:none $(logo 0 0 "'$navy'" | tr '\n' ' ') \
  -depth 8 -define png:exclude-chunks=date,time PNG32:'$images/logos/oxa_transparent.png'"

# Navy panel with the logo top right, beside the title; a navy rule below the
# title block and at the foot; light everywhere the texts are.
eval "$convert -size 550x343 xc:'$light' -fill '$navy' \
  -draw 'rectangle 340,0 549,131' -draw 'rectangle 0,132 549,135' -draw 'rectangle 0,338 549,342' \
  $(logo 354 32 "'#ffffff'" | tr '\n' ' ') \
  -type TrueColor -depth 8 -define png:exclude-chunks=date,time PNG24:'$images/oxa_menue_intro.png'"

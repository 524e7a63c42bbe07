#!/bin/sh
# Draws the art of the skinned demo puzzle with ImageMagick: the window picture (black
# where the window is cut away), the three pictures of each image button and the
# banners. The places below are those of manifest.json: change both together.
#
#   draw-art.sh CONVERT OUTDIR
#
# Sources are files of Debian packages only: the canvas texture of mypaint-data-extras
# and the DejaVu fonts of fonts-dejavu-core. The output holds no time stamps, so the same
# packages give the same pictures.
set -eu

CONVERT=$1
OUT=$2
mkdir -p "$OUT"

FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
MONO=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
CANVAS="/usr/share/mypaint/backgrounds/ramon/HR_Canvas 01.png"
for f in "$FONT" "$MONO" "$CANVAS"; do
  [ -r "$f" ] || { echo "draw-art.sh: $f is missing (scripts/setup installs it)" >&2; exit 1; }
done

png() { "$CONVERT" "$@"; }
# PNG without time stamps or other chunks that change from run to run.
STRIP="-strip -define png:exclude-chunks=date,time"

# ---- the window: 960 x 720 ----
# The shape: a rounded panel with a knob on top and a blank cut into its right side,
# like a puzzle piece. No antialiasing: the window keeps every pixel that is not black,
# and a half-black edge pixel would be kept as a dark fringe.
png -size 960x720 xc:black +antialias -fill white \
  -draw "roundrectangle 0,20 959,719 40,40" -draw "circle 480,32 480,0" \
  -fill black -draw "circle 959,520 937,520" \
  $STRIP "$OUT/mask.png"

# Blue canvas: a gradient woven with the canvas texture; its darkest colour stays far
# from black.
png -size 960x720 gradient:'#3d6f92'-'#173247' \
  \( -size 960x720 tile:"$CANVAS" -colorspace gray -auto-level +level 80%,100% \) \
  -compose multiply -composite \
  \
  -fill 'rgba(240,226,190,0.16)' -draw "rectangle 0,0 959,64" \
  -fill '#0c1a24' -draw "rectangle 24,68 751,615" \
  -fill '#6f9cbb' -draw "rectangle 26,614 751,615" -draw "rectangle 750,70 751,615" \
  -fill '#14242f' -draw "rectangle 28,72 747,611" \
  \
  -fill 'rgba(8,18,26,0.35)' -draw "roundrectangle 764,72 932,612 14,14" \
  -fill 'rgba(5,12,18,0.65)' -draw "roundrectangle 772,352 924,404 10,10" \
  -fill 'rgba(8,18,26,0.45)' -draw "roundrectangle 150,634 625,701 10,10" \
  \
  -font "$FONT" -pointsize 22 -fill '#0c1a24' -annotate +38+52 'Quellmora Jigsaw' \
  -fill '#f2e6c8' -annotate +36+50 'Quellmora Jigsaw' \
  -pointsize 13 -fill '#cfe0ea' -annotate +830+340 'TIME' \
  -pointsize 11 -fill '#9fbccf' -annotate +776+444 'Drag the blue frame' -annotate +776+460 'to move the window' \
  "$OUT/mask.png" -compose multiply -composite \
  -depth 8 -type TrueColor $STRIP "$OUT/skin.png"
rm -f "$OUT/mask.png"

# ---- image buttons: 152 x 44, normal, hover and pressed ----
button() { # name caption top-colour bottom-colour text-offset
  png \( -size 152x44 gradient:"$3"-"$4" \) \
    \( -size 152x44 xc:black -fill white -draw "roundrectangle 0,0 151,43 12,12" \) \
    -alpha off -compose CopyOpacity -composite -compose over \
    -fill none -stroke '#6b3f0c' -strokewidth 2 -draw "roundrectangle 1,1 150,42 11,11" \
    -stroke none -font "$FONT" -pointsize 16 -fill '#2b1a05' -gravity center \
    -annotate "+$5+$5" "$2" \
    -depth 8 $STRIP "PNG32:$OUT/$1.png"
}
for b in "new:New game" "solve:Solve" "sound:Sound" "exit:Exit"; do
  name=${b%%:*}
  caption=${b#*:}
  button "$name" "$caption" '#f4c760' '#c07a1e' 0
  button "$name-hover" "$caption" '#ffdc86' '#de9434' 0
  button "$name-pressed" "$caption" '#c9902f' '#94560f' 1
done

# ---- banners: 468 x 60 ----
banner() { # name left-colour right-colour first-line second-line
  png -size 60x468 gradient:"$2"-"$3" -rotate -90 \
    -fill 'rgba(255,255,255,0.18)' -draw "rectangle 0,0 467,2" \
    -font "$FONT" -fill '#fffaf0' -pointsize 18 -annotate +16+27 "$4" \
    -pointsize 13 -fill '#f4ead8' -annotate +16+48 "$5" \
    -depth 8 -type TrueColor $STRIP "$OUT/$1.png"
}
banner banner-pictures '#2f7f5f' '#15402f' 'Puzzle pictures' 'from lomiri-wallpapers-16.04 - click to visit the package'
banner banner-sounds '#b0572a' '#5a2612' 'Clicks and chimes' 'from sound-icons - click to visit the package'
banner banner-canvas '#6a4a8c' '#2f1f42' 'Canvas and paper textures' 'from mypaint-data-extras - click to visit the package'

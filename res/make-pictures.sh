#!/usr/bin/env bash
# Draws the ten template-button pictures and the program icon with ImageMagick.
# The results are committed; the build embeds them and never runs this script.
# Run it again only to change the pictures: bash res/make-pictures.sh
#
# Each button picture is a small drawing of a person holding up a sign that
# shows the template's number, as a baseline JPEG with three 8-bit components
# (the button's picture format). The icon is one 64x64 image, 32 bits per pixel.
set -euo pipefail
cd "$(dirname "$0")"
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }

font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
cjk_font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

# n width height sky-top sky-bottom hair dress sign sign-text
pictures=(
  "1 69 90 #bfe3ff #7fb6e8 #2b1a12 #d8345f #ffffff #d01010"
  "2 69 89 #ffe7c2 #f0b070 #4a2a18 #3a7bd5 #fffbe0 #1a1a1a"
  "3 72 88 #d9f5d0 #8cc97a #17110d #f29f05 #ffffff #1b4fbf"
  "4 66 91 #f3d9ff #c38be0 #6b3b1f #20a39e #fff4f4 #c0105a"
  "5 70 89 #ffd6d6 #e89090 #1e1410 #5c4bc2 #ffffe8 #0f7a2a"
  "6 69 89 #d0f0ff #6fc3e8 #8a5a2b #e84a27 #ffffff #202080"
  "7 70 89 #fff3b0 #e6c84a #2a1d16 #2e8b57 #ffffff #b01818"
  "8 70 89 #e0e0ff #9a9ae0 #3d2414 #ff6f91 #fffde8 #222222"
  "9 69 92 #e6ffe6 #a0d8a0 #120c0a #8e44ad #ffffff #cc3300"
  "10 61 88 #ffe0f0 #e8a0c8 #5a3420 #1f6fb2 #fffff0 #aa0044"
)

# Coordinates are fractions of the picture's size, so every size gets the same figure.
draw_picture() {
  local n=$1 w=$2 h=$3 sky1=$4 sky2=$5 hair=$6 dress=$7 sign=$8 ink=$9
  local skin='#f6cfb0'
  px() { awk -v f="$1" -v s="$w" 'BEGIN { printf "%d", f * s + 0.5 }'; }
  py() { awk -v f="$1" -v s="$h" 'BEGIN { printf "%d", f * s + 0.5 }'; }
  local pointsize=$(( n < 10 ? h * 22 / 100 : h * 17 / 100 ))
  convert -size "${w}x${h}" "gradient:${sky1}-${sky2}" \
    -fill '#9c8a6a' -draw "rectangle 0,$(py 0.90) $w,$h" \
    -fill "$hair" -draw "ellipse $(px 0.5),$(py 0.20) $(px 0.17),$(py 0.15) 0,360" \
    -fill "$hair" -draw "rectangle $(px 0.33),$(py 0.18) $(px 0.67),$(py 0.36)" \
    -fill "$dress" -draw "polygon $(px 0.32),$(py 0.40) $(px 0.68),$(py 0.40) $(px 0.80),$(py 0.98) $(px 0.20),$(py 0.98)" \
    -fill "$skin" -draw "rectangle $(px 0.45),$(py 0.28) $(px 0.55),$(py 0.40)" \
    -fill "$skin" -draw "ellipse $(px 0.5),$(py 0.19) $(px 0.12),$(py 0.10) 0,360" \
    -fill "$hair" -draw "ellipse $(px 0.5),$(py 0.11) $(px 0.13),$(py 0.04) 0,360" \
    -fill '#202020' -draw "point $(px 0.45),$(py 0.19)" -draw "point $(px 0.55),$(py 0.19)" \
    -fill '#c04040' -draw "line $(px 0.47),$(py 0.245) $(px 0.53),$(py 0.245)" \
    -stroke "$skin" -strokewidth "$(( w / 18 + 1 ))" \
    -draw "line $(px 0.34),$(py 0.44) $(px 0.14),$(py 0.55)" \
    -draw "line $(px 0.66),$(py 0.44) $(px 0.86),$(py 0.55)" \
    -stroke '#5a4630' -strokewidth 1 -fill "$sign" \
    -draw "rectangle $(px 0.10),$(py 0.38) $(px 0.90),$(py 0.70)" \
    -stroke none -fill "$skin" \
    -draw "circle $(px 0.12),$(py 0.55) $(px 0.12),$(py 0.59)" \
    -draw "circle $(px 0.88),$(py 0.55) $(px 0.88),$(py 0.59)" \
    -font "$font" -pointsize "$pointsize" -fill "$ink" -gravity center \
    -annotate "+0+$(( $(py 0.54) - h / 2 ))" "$n" \
    -strip -type TrueColor -colorspace sRGB -interlace none \
    -sampling-factor 2x2,1x1,1x1 -quality 88 "jpeg:button$n.jpg"
}

for row in "${pictures[@]}"; do
  # shellcheck disable=SC2086
  draw_picture $row
done

# The icon: the same figure on a rounded square, 64x64 with an alpha channel,
# written as a single 32-bit image.
convert -size 64x64 xc:none \
  -fill '#d8345f' -draw "roundrectangle 1,1 62,62 12,12" \
  -fill '#2b1a12' -draw "ellipse 32,14 11,11 0,360" \
  -fill '#ffffff' -draw "polygon 22,40 42,40 48,60 16,60" \
  -fill '#f6cfb0' -draw "ellipse 32,15 8,8 0,360" \
  -stroke '#5a4630' -strokewidth 1 -fill '#fff6c0' -draw "rectangle 7,25 57,47" \
  -stroke none -font "$cjk_font" -pointsize 17 -fill '#d01010' -gravity center \
  -annotate +0+4 "举牌" \
  -type TrueColorAlpha -define icon:auto-resize=64 "ico:icon.ico"

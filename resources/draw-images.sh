#!/usr/bin/env bash
# Draws the program's pictures from the SVG drawings in src/. The results are committed and the
# build only embeds them, so this runs by hand after a drawing changes:
#   resources/draw-images.sh
# Needs librsvg2-bin (rsvg-convert), imagemagick (convert), icoutils (icotool) and
# fonts-dejavu-core (the captions are set in DejaVu Sans Bold).
set -euo pipefail
cd "$(dirname "$0")"

for tool in rsvg-convert convert icotool; do
  command -v "$tool" >/dev/null || { echo "draw-images.sh: $tool is missing" >&2; exit 1; }
done
fc-list 'DejaVu Sans:style=Bold' | grep -q . || { echo "draw-images.sh: DejaVu Sans Bold is missing" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Buttons: the drawing already has a white ground; the alpha channel is dropped and the file written
# as plain 8-bit RGB, because the program accepts nothing else. -strip keeps dates and colour
# chunks out, so drawing again gives the same bytes.
# The same drawing at twice the size (name@2x.png) keeps them sharp on a screen scaled by 2.
button() {
  rsvg-convert "src/$1.svg" -o "$tmp/$1.png"
  rsvg-convert -z 2 "src/$1.svg" -o "$tmp/$1@2x.png"
  for out in "$1" "$1@2x"; do
    convert "$tmp/$out.png" -background white -alpha remove -alpha off -strip -depth 8 \
      -define png:color-type=2 "PNG24:$out.png"
  done
}

# One 32-bit RGBA picture of the drawing at a size; the 16-pixel one comes from its own drawing,
# tuned for that size.
render() { # drawing size output
  local src="src/$1.svg"
  [ "$2" -eq 16 ] && [ -f "src/$1-16.svg" ] && src="src/$1-16.svg"
  rsvg-convert -w "$2" -h "$2" "$src" -o "$tmp/raw.png"
  convert "$tmp/raw.png" -strip -depth 8 -define png:color-type=6 "PNG32:$3"
}

# An icon file: 32-bit images at the given sizes, in that order; with "+256" first, a 16-pixel image
# in 256 colours (one-bit transparency) comes before them.
icon() { # output drawing [+256] size...
  local out=$1 drawing=$2 args=()
  shift 2
  if [ "$1" = +256 ]; then
    shift
    render "$drawing" 16 "$tmp/p16.png"
    convert "$tmp/p16.png" -channel A -threshold 50% +channel -colors 256 -strip "PNG8:$tmp/p16-8.png"
    args+=(-b 8 "$tmp/p16-8.png")
  fi
  for size in "$@"; do
    render "$drawing" "$size" "$tmp/$size.png"
    args+=(-b 32 "$tmp/$size.png")
  done
  icotool -c -o "$out" "${args[@]}"
}

button speak
button stop
icon warning.ico warning 16 24 32 48 64 72 96 128
icon report.ico report +256 16 24 32 48 64 72 96 128

# The program icon is the report figure: for the window, and for the desktop menu.
icon vokarion.ico report 48 32 16
cp src/report.svg vokarion.svg
render report 48 vokarion-48.png

echo "draw-images.sh: drawn speak.png speak@2x.png stop.png stop@2x.png warning.ico report.ico vokarion.ico vokarion.svg vokarion-48.png"

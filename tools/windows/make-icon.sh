#!/usr/bin/env bash
# Draws the program's SVG icon at the sizes Windows asks for (the small list up to the large
# tiles) into one .ico: make-icon.sh SVG ICO.
set -euo pipefail
svg="$1" ico="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pngs=()
for s in 16 20 24 32 40 48 64 256; do
  rsvg-convert -w "$s" -h "$s" "$svg" -o "$work/$s.png"
  pngs+=("$work/$s.png")
done
convert "${pngs[@]}" "ico:$ico.tmp"
mv "$ico.tmp" "$ico"

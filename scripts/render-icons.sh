#!/usr/bin/env bash
# Renders the PNG sizes of the program's icon from its SVG (needs rsvg-convert, librsvg2-bin).
# The PNGs are kept in the repository, so a build does not need the renderer.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 48 128 256; do
  rsvg-convert -w "$size" -h "$size" glossarion.svg -o "glossarion-$size.png"
done

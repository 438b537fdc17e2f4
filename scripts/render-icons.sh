#!/usr/bin/env bash
# Renders the program icon's PNG sizes from its SVG (needs rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../desktop/icons/hicolor"
for size in 16 32 48 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" scalable/apps/tagsmith.svg -o "${size}x${size}/apps/tagsmith.png"
done

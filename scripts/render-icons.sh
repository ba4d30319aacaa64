#!/usr/bin/env bash
# Renders the desktop icon's PNG sizes from its SVG drawing. The PNGs are
# committed, so that a build needs Qt alone; run this (it needs rsvg-convert,
# from the package group of install-deps.sh) after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/.."

icons=resources/icons
svg=$icons/io.github.orvessa.Orvessa.svg
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$svg" --output "$icons/io.github.orvessa.Orvessa-$size.png"
done

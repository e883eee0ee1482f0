#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Redraws the committed zorvan-wifi-configurator.ico, the programs' icon on Windows, from
# the committed PNG icons at the sizes Windows shows (the 256 one is kept as PNG inside
# the .ico). Run it after render-icons.sh has redrawn the PNGs.
set -euo pipefail
cd "$(dirname "$0")"

hicolor=../../app/resources/icons/hicolor
name=zorvan-wifi-configurator
pngs=()
for size in 16 24 32 48 64 256; do
    pngs+=("$hicolor/${size}x${size}/apps/$name.png")
done
# Without date chunks, the same PNGs give the same .ico.
convert "${pngs[@]}" -define png:exclude-chunks=date,time "$name.ico"

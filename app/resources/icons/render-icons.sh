#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Redraws the committed PNG icons from the scalable one, at the hicolor sizes the
# package installs. Run it after changing hicolor/scalable/apps/*.svg. Committed, so
# the build needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"

if ! command -v rsvg-convert >/dev/null; then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends librsvg2-bin
fi

name=zorvan-wifi-configurator
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "hicolor/${size}x${size}/apps/$name.png" "hicolor/scalable/apps/$name.svg"
done

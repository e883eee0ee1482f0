#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the demo under Xvfb, focuses the first module so that its configuration
# shows, and writes the main window to docs/main-window.png.
#   scripts/screenshot-main.sh            (build folder: build, or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
display=${SCREENSHOT_DISPLAY:-:99}
title="Zorvan WiFi Configurator"
# A point on the first row of the device list, within the window: the list's
# corner (288, 12), then its frame, the header and half a row.
row_x=$((288 + 60))
row_y=$((12 + 1 + 17 + 6))

scripts/install-deps.sh
[[ -f $build/CMakeCache.txt ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2 --target zorvan-wifi-demo

# shellcheck source=scripts/screenshot-display.sh
source scripts/screenshot-display.sh
trap stop_display EXIT
start_display "$display"

QT_QPA_PLATFORM=xcb "$build/app/zorvan-wifi-demo" &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
# The list fills at the first device change, just after the window shows.
sleep 1

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + row_x)) $((Y + row_y)) click 1
# Away from the list, so no row is drawn hovered; the load takes 200 ms.
xdotool mousemove --sync 0 0
sleep 1

mkdir -p docs
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage docs/main-window.png
echo "wrote docs/main-window.png (${WIDTH}x${HEIGHT})"

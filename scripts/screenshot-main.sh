#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the demo under Xvfb, focuses the first module so that its configuration
# shows, and writes the main window to docs/main-window.png.
#   scripts/screenshot-main.sh            (build folder: build, or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
display=${SCREENSHOT_DISPLAY:-:99}

scripts/install-deps.sh
[[ -f $build/CMakeCache.txt ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2 --target zorvan-wifi-demo

# shellcheck source=scripts/screenshot-display.sh
source scripts/screenshot-display.sh
trap stop_display EXIT
start_display "$display"

QT_QPA_PLATFORM=xcb "$build/app/zorvan-wifi-demo" &
pids+=($!)
# The list fills at the first device change, just after the window shows;
# the load takes 200 ms.
shoot_first_module 1 docs/main-window.png

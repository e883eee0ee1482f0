#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the demo under Xvfb, focuses the first module so that its configuration
# shows, and writes the main window to docs/main-window.png; then again at 200%
# on a 1280 x 1024 screen in GTK's dark Adwaita theme, the module focused by
# keyboard, to docs/main-window-dark-200.png. Last the first start as a user
# without a module sees it: the configurator itself, on this machine with none
# plugged in (a build machine's), to docs/main-window-first-start.png.
#   scripts/screenshot-main.sh            (build folder: build, or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
display=${SCREENSHOT_DISPLAY:-:99}

# Qt's GTK platform theme gives the program the desktop's dark palette.
scripts/install-deps.sh qt6-gtk-platformtheme
[[ -f $build/CMakeCache.txt ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2 --target zorvan-wifi-demo zorvan-wifi-configurator

# shellcheck source=scripts/screenshot-display.sh
source scripts/screenshot-display.sh
trap stop_display EXIT
start_display "$display" 1280x1024x24

QT_QPA_PLATFORM=xcb "$build/app/zorvan-wifi-demo" &
pids+=($!)
# The list fills at the first device change, just after the window shows;
# the load takes 200 ms.
shoot_first_module 1 docs/main-window.png
kill "${pids[-1]}"
unset 'pids[-1]'

QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark QT_SCALE_FACTOR=2 \
    "$build/app/zorvan-wifi-demo" &
pids+=($!)
shoot_after_keys docs/main-window-dark-200.png Tab Down
kill "${pids[-1]}"
unset 'pids[-1]'

QT_QPA_PLATFORM=xcb "$build/app/zorvan-wifi-configurator" &
pids+=($!)
shoot_after_keys docs/main-window-first-start.png

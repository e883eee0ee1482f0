#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Windows demo under wine on Xvfb, with Qt's Windows platform, focuses
# the first module so that its configuration shows, and writes the main window
# to docs/main-window-windows.png, beside the Linux one (screenshot-main.sh).
#   scripts/screenshot-windows.sh      (mingw build folder: build-mingw, or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-mingw}
display=${SCREENSHOT_DISPLAY:-:98}

[[ -f $build/app/zorvan-wifi-demo.exe ]] || ZORVAN_WINDOWS_TESTS=build-only BUILD_DIR=$build scripts/windows-test.sh
qt=$(sed -n 's|^Qt6_DIR:PATH=\(.*\)/lib/cmake/Qt6$|\1|p' "$build/CMakeCache.txt")
# shellcheck source=scripts/windows-runtime.sh
source scripts/windows-runtime.sh "$qt"
# A prefix of its own: the test prefix runs Qt offscreen.
export WINEPREFIX=$PWD/$build/screenshot-wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# shellcheck source=scripts/screenshot-display.sh
source scripts/screenshot-display.sh
trap '/usr/lib/wine/wineserver64 --kill 2>/dev/null || true; stop_display' EXIT
start_display "$display"

# wine draws no text in line edits through Qt's default Windows font engine;
# FreeType draws it (docs/architecture.md, "Windows build and tests under wine").
/usr/lib/wine/wine64 "$build/app/zorvan-wifi-demo.exe" -platform windows:fontengine=freetype &
pids+=($!)
# wine starts slower, and the machine may be busy.
shoot_first_module 3 docs/main-window-windows.png

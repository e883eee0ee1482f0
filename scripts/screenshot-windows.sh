#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Windows demo under wine on Xvfb, with Qt's Windows platform, focuses
# the first module so that its configuration shows, and writes the main window
# to docs/main-window-windows.png, beside the Linux one (screenshot-main.sh);
# then again at 200% on a 1280 x 1024 screen, where it opens fitted to the
# screen with a scroll bar, to docs/main-window-windows-200.png.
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

# wine draws no text in line edits through Qt's default Windows font engine
# (the values are there: the window tests read them); FreeType draws it. Real
# Windows draws with DirectWrite, which wine cannot show. The window is the
# Linux one, 762 x 348 with every control at the same place and size and rows
# 13 px high; what differs is the platform's own: the group box title on its
# frame, a serif face where wine has no Segoe UI, and the inactive selection
# colour of a window no window manager ever activates.
/usr/lib/wine/wine64 "$build/app/zorvan-wifi-demo.exe" -platform windows:fontengine=freetype &
pids+=($!)
# wine starts slower, and the machine may be busy.
shoot_first_module 3 docs/main-window-windows.png
kill "${pids[-1]}"
unset 'pids[-1]'
/usr/lib/wine/wineserver64 --wait

# wine passes no variable whose name starts with QT_ (wine 8.0): the scale
# goes into the prefix's environment. Keys cannot reach a window that no
# window manager activates, so no row is focused in this one.
stop_display
start_display "$display" 1280x1024x24
/usr/lib/wine/wine64 reg add 'HKCU\Environment' /v QT_SCALE_FACTOR /d 2 /f
/usr/lib/wine/wine64 "$build/app/zorvan-wifi-demo.exe" -platform windows:fontengine=freetype &
pids+=($!)
shoot_after_keys docs/main-window-windows-200.png
/usr/lib/wine/wine64 reg delete 'HKCU\Environment' /v QT_SCALE_FACTOR /f

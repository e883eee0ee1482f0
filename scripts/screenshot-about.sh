#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the pictures docs/about-window.png (the About window as the main window sets it up),
# docs/about-window-dark-200.png (the same at 200% in GTK's dark Adwaita theme, the link
# focused by Tab) and docs/shapes.png (TShapeEx figure kinds, schema states and pen widths)
# under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z ${ZORVAN_SCREENSHOT_XVFB:-} ]]; then
    # Qt's GTK platform theme gives the program the desktop's dark palette.
    scripts/install-deps.sh qt6-gtk-platformtheme
    build=${BUILD_DIR:-build}
    cmake -S . -B "$build" -G Ninja >/dev/null
    cmake --build "$build" --target zorvan-about-preview
    ZORVAN_SCREENSHOT_XVFB="$build/tools/zorvan-about-preview" \
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

preview=$ZORVAN_SCREENSHOT_XVFB

# shoot <preview mode> <window title> <picture> [key...]
shoot() {
    QT_QPA_PLATFORM=xcb "$preview" "$1" &
    local pid=$!
    local window
    window=$(xdotool search --sync --onlyvisible --name "^$2\$" | head -n 1)
    # Give the first paint time to reach the server, and the window time to take keys.
    sleep 1
    # Without a window manager only a window given the input focus takes keys.
    if (($# > 3)); then
        xdotool windowfocus --sync "$window"
    fi
    for key in "${@:4}"; do
        xdotool key --window "$window" "$key"
        sleep 0.5
    done
    import -window "$window" "$3"
    kill "$pid"
    wait "$pid" || true
    echo "wrote $3"
}

mkdir -p docs
shoot about "Zorvan WiFi Configurator" docs/about-window.png
QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark QT_SCALE_FACTOR=2 \
    shoot about "Zorvan WiFi Configurator" docs/about-window-dark-200.png Tab
shoot shapes "TShapeEx" docs/shapes.png

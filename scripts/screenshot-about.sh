#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the pictures docs/about-window.png (the About window as the main window sets it up)
# and docs/shapes.png (TShapeEx figure kinds, schema states and pen widths) under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z ${ZORVAN_SCREENSHOT_XVFB:-} ]]; then
    scripts/install-deps.sh
    build=${BUILD_DIR:-build}
    cmake -S . -B "$build" -G Ninja >/dev/null
    cmake --build "$build" --target zorvan-about-preview
    ZORVAN_SCREENSHOT_XVFB="$build/tools/zorvan-about-preview" \
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

preview=$ZORVAN_SCREENSHOT_XVFB

# shoot <preview mode> <window title> <picture>
shoot() {
    QT_QPA_PLATFORM=xcb "$preview" "$1" &
    local pid=$!
    local window
    window=$(xdotool search --sync --onlyvisible --name "^$2\$" | head -n 1)
    # Give the first paint time to reach the server.
    sleep 1
    import -window "$window" "$3"
    kill "$pid"
    wait "$pid" || true
    echo "wrote $3"
}

mkdir -p docs
shoot about "Zorvan WiFi Configurator" docs/about-window.png
shoot shapes "TShapeEx" docs/shapes.png

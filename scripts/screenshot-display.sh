# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the screenshot scripts. start_display <display> starts Xvfb
# there, exports DISPLAY and waits until it answers. Programs the script
# starts go into pids; stop_display ends them and the display, last started
# first.
pids=()
stop_display() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
}
start_display() {
    Xvfb "$1" -screen 0 1024x768x24 -nolisten tcp &
    pids+=($!)
    export DISPLAY=$1
    for _ in $(seq 50); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
}

# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the screenshot scripts. start_display <display> [WxHxDepth] starts
# Xvfb there (1024x768x24 unless given), exports DISPLAY and waits until it answers. Programs the script
# starts go into pids; stop_display ends them and the display, last started
# first.
pids=()
stop_display() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
}
start_display() {
    Xvfb "$1" -screen 0 "${2:-1024x768x24}" -nolisten tcp &
    pids+=($!)
    export DISPLAY=$1
    for _ in $(seq 50); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
}

# shoot_first_module <seconds> <png>: waits for the main window, lets it fill
# its list for <seconds>, clicks the first row of the device list as a user
# would, waits as long again for the load, and writes the window to <png>.
shoot_first_module() {
    # A point on the first row of the device list, within the window: the
    # list's corner (288, 12), then its frame, the header and half a row.
    local row_x=$((288 + 60)) row_y=$((12 + 1 + 17 + 6)) window
    window=$(xdotool search --sync --onlyvisible --name "^Zorvan WiFi Configurator\$" | head -n 1)
    sleep "$1"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + row_x)) $((Y + row_y)) click 1
    # Away from the list, so no row is drawn hovered.
    xdotool mousemove --sync 0 0
    sleep "$1"
    mkdir -p "$(dirname "$2")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
    echo "wrote $2 (${WIDTH}x${HEIGHT})"
}

# shoot_after_keys <png> <key>...: waits for the main window, lets it fill its
# list, presses the keys in it as a user would (the list takes the first Tab),
# and writes the window to <png>.
shoot_after_keys() {
    local picture=$1 window
    shift
    window=$(xdotool search --sync --onlyvisible --name "^Zorvan WiFi Configurator\$" | head -n 1)
    sleep 1
    for key in "$@"; do
        xdotool key --window "$window" "$key"
        sleep 0.5
    done
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    mkdir -p "$(dirname "$picture")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$picture"
    echo "wrote $picture (${WIDTH}x${HEIGHT})"
}

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window program's accessibility tree as a screen reader gets it: the program runs on
# a virtual display (Xvfb) in a D-Bus session of its own, and accessibility_tree.py reads
# it over AT-SPI. The packages come from scripts/install-deps.sh; a missing one fails the
# test rather than skipping it.
#   accessibility_tree_test.sh <window program>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

missing=()
for command in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    [[ -x $command ]] || command -v "$command" >/dev/null || missing+=("$command")
done
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || missing+=("python3-pyatspi")
if ((${#missing[@]})); then
    echo "missing: ${missing[*]} (scripts/install-deps.sh installs them)" >&2
    exit 1
fi

# The server picks a free display itself and names it: no race with another display
# started at the same time, as xvfb-run -a has.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 100); do
    [[ -s $number_file ]] && break
    sleep 0.1
done
[[ -s $number_file ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$number_file")"
# A display just named may not answer yet on a loaded machine, and a program
# started too soon cannot connect and exits.
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null || { echo "Xvfb on $DISPLAY does not answer" >&2; exit 1; }

# The session bus starts the accessibility bus and its registry when first asked.
dbus-run-session -- /usr/bin/python3 "$here/accessibility_tree.py" "$1"

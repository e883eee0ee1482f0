#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows build in the kernel rig's guest, run by guest.sh once the gadget
# and its firmware are set up: plugs the gadget in, starts wine on the prefix
# scripts/windows-kernel-test.sh made fresh on the host (a prefix takes 700 MB,
# more than the guest's memory holds; the overlay keeps the host's copy
# unchanged), lists the devices with the Windows zorvan-wifi, runs
# windows_exchange_test on the gadget's path, and then the window program's
# window over the gadget (windows_window_test). Fails when the firmware
# rejected any wire report.
# Usage: windows-stage.sh <Windows build dir> <gadget UDC file> <UDC> <firmware state dir>
set -euo pipefail

windows_build=$1
udc_file=$2
udc=$3
firmware_state=$4
wine=/usr/lib/wine/wine64
# Made by scripts/windows-kernel-test.sh, with winebus's hidraw bus switched on.
export WINEPREFIX=$windows_build/kernel-wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# One wine session for the whole stage, as on a user's desktop: the programs
# below share its server and its HID stack.
/usr/lib/wine/wineserver64 --persistent
trap '/usr/lib/wine/wineserver64 --kill' EXIT

seconds_since() {
    echo $(($(date +%s) - $1))
}

echo "$udc" >"$udc_file"
udevadm settle

started=$(date +%s)
# wine's HID stack starts with its first program and lists the devices behind
# it; on a loaded machine the first listing can come before the gadget's
# device, as on a desktop a module can show a moment after the login.
list_limit=60
while :; do
    # A Windows program ends its lines with CR LF.
    list=$("$wine" "$windows_build/cli/zorvan-wifi.exe" list --all | tr -d '\r')
    path=$(awk '$2 == "1234/00AB" { print $NF }' <<<"$list")
    [[ -n $path || $(seconds_since "$started") -ge $list_limit ]] && break
    sleep 2
done
list_seconds=$(seconds_since "$started")
echo "$list"
if [[ -z $path ]]; then
    echo "windows-stage.sh: zorvan-wifi list --all does not show 1234/00AB within $list_limit s" >&2
    exit 1
fi

started=$(date +%s)
# Through a pipe: on the serial console wine would draw its own console.
GTEST_COLOR=no "$wine" "$windows_build/tests/kernel/windows_exchange_test.exe" "$path" \
    "Z:${firmware_state//\//\\}" | cat
exchange_seconds=$(seconds_since "$started")

# The window, on the Qt the build was made with; no display in the guest.
qt=$(sed -n 's|^Qt6_DIR:PATH=\(.*\)/lib/cmake/Qt6$|\1|p' "$windows_build/CMakeCache.txt")
# shellcheck source=scripts/windows-runtime.sh
source "$(dirname "$0")/../../scripts/windows-runtime.sh" "$qt"
started=$(date +%s)
ZORVAN_FIRMWARE_STATE="Z:${firmware_state//\//\\}" \
    "$wine" "$windows_build/tests/kernel/windows_window_test.exe" | cat
window_seconds=$(seconds_since "$started")

if ! grep -qx "rejected 0" "$firmware_state/status"; then
    echo "windows-stage.sh: the firmware rejected wire reports:" >&2
    cat "$firmware_state/status" >&2
    exit 1
fi

echo "ZORVAN-KERNEL-REPORT begin"
echo "zorvan-wifi list --all, wine starting cold: ${list_seconds} s"
echo "exchange test: ${exchange_seconds} s"
echo "window test: ${window_seconds} s"
echo "ZORVAN-KERNEL-REPORT end"

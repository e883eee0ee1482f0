#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows build in the kernel rig's guest, run by guest.sh once the gadget
# and its firmware are set up: plugs the gadget in, makes a fresh wine prefix
# with winebus's hidraw bus switched on (wine 8.0 leaves it off while "Enable
# SDL" is unset), lists the devices with the Windows zorvan-wifi, and runs
# windows_exchange_test on the gadget's path. Fails when the firmware
# rejected any wire report.
# Usage: windows-stage.sh <Windows build dir> <gadget UDC file> <UDC> <firmware state dir>
set -euo pipefail

windows_build=$1
udc_file=$2
udc=$3
firmware_state=$4
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX=/run/zorvan-wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

seconds_since() {
    echo $(($(date +%s) - $1))
}

echo "$udc" >"$udc_file"
udevadm settle

started=$(date +%s)
"$wine" wineboot --init
"$wine" reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' /t REG_DWORD /d 0 /f
# winebus reads the value when it starts: stop this prefix's wine so the next
# program starts it anew.
"$wineserver" --kill
"$wineserver" --wait
prefix_seconds=$(seconds_since "$started")

started=$(date +%s)
list=$("$wine" "$windows_build/cli/zorvan-wifi.exe" list --all)
list_seconds=$(seconds_since "$started")
echo "$list"
path=$(awk '$2 == "1234/00AB" { print $NF }' <<<"$list")
if [[ -z $path ]]; then
    echo "windows-stage.sh: zorvan-wifi list --all does not show 1234/00AB" >&2
    exit 1
fi

started=$(date +%s)
GTEST_COLOR=no "$wine" "$windows_build/tests/kernel/windows_exchange_test.exe" "$path" \
    "Z:${firmware_state//\//\\}"
exchange_seconds=$(seconds_since "$started")

if ! grep -qx "rejected 0" "$firmware_state/status"; then
    echo "windows-stage.sh: the firmware rejected wire reports:" >&2
    cat "$firmware_state/status" >&2
    exit 1
fi

echo "ZORVAN-KERNEL-REPORT begin"
echo "wine prefix with the hidraw bus: ${prefix_seconds} s; list --all (cold wine): ${list_seconds} s;"
echo "exchange test: ${exchange_seconds} s"
echo "ZORVAN-KERNEL-REPORT end"

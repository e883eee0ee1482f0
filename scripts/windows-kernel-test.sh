#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build on a real kernel: boots the kernel rig's QEMU guest
# (tests/kernel/run.sh) with the USB HID gadget and its firmware, and runs the
# mingw build there under wine (tests/kernel/windows-stage.sh) instead of the
# Linux tests. Builds what it needs: the mingw build as scripts/windows-test.sh
# makes it (without running its tests), and the firmware and the udev rules' helper
# in the Linux build.
# Takes several minutes; the guest alone about three.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_build=${BUILD_DIR:-build}
windows_build=${WINDOWS_BUILD_DIR:-build-mingw}

ZORVAN_WINDOWS_TESTS=build-only BUILD_DIR=$windows_build scripts/windows-test.sh

scripts/install-deps.sh
export ZORVAN_KERNEL_RIG_CACHE=${ZORVAN_KERNEL_RIG_CACHE:-$PWD/.cache/kernel-rig}
tests/kernel/prepare.sh "$ZORVAN_KERNEL_RIG_CACHE"
cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_WARNINGS_AS_ERRORS=ON
cmake --build "$linux_build" -j2 --target gadget_firmware zorvan-wifi-hid-id

# A fresh wine prefix with winebus's hidraw bus switched on: wine 8.0 starts
# that bus only when "Enable SDL" is 0, and reads the value when it starts.
# Made here because it does not fit in the guest's memory.
WINEPREFIX=$(realpath -m "$windows_build/kernel-wineprefix")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
/usr/lib/wine/wine64 wineboot --init
/usr/lib/wine/wine64 reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' \
    /t REG_DWORD /d 0 /f
scripts/windows-test-prefix.sh
/usr/lib/wine/wineserver64 --kill
/usr/lib/wine/wineserver64 --wait

ZORVAN_KERNEL_WINDOWS_BUILD=$windows_build ZORVAN_KERNEL_TIMEOUT=${ZORVAN_KERNEL_TIMEOUT:-900} \
    tests/kernel/run.sh "$linux_build" . "$ZORVAN_KERNEL_RIG_CACHE"

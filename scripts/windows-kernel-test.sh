#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build on a real kernel: boots the kernel rig's QEMU guest
# (tests/kernel/run.sh) with the USB HID gadget and its firmware, and runs the
# mingw build there under wine (tests/kernel/windows-stage.sh) instead of the
# Linux tests. Builds what it needs: the mingw build as scripts/windows-test.sh
# makes it (without running its tests) and the firmware in the Linux build.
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
cmake --build "$linux_build" -j2 --target gadget_firmware

ZORVAN_KERNEL_WINDOWS_BUILD=$windows_build ZORVAN_KERNEL_TIMEOUT=${ZORVAN_KERNEL_TIMEOUT:-900} \
    tests/kernel/run.sh "$linux_build" . "$ZORVAN_KERNEL_RIG_CACHE"

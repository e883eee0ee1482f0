#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up a fresh Debian 12 machine, builds everything and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/test-locales.sh
# The kernel tests boot Debian's kernel in QEMU; its files are fetched once and
# shared by every build folder.
export ZORVAN_KERNEL_RIG_CACHE=${ZORVAN_KERNEL_RIG_CACHE:-$PWD/.cache/kernel-rig}
tests/kernel/prepare.sh "$ZORVAN_KERNEL_RIG_CACHE"
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_WARNINGS_AS_ERRORS=ON "$@"
cmake --build "$build" -j2
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -j2 --output-on-failure

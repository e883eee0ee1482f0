#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Redraws the About window's pictures (logo.png, link.png, link-hover.png, and each at 2x:
# logo@2x.png, ...) in app/resources/.
# Run it after changing the maker's web address or the drawing; commit the results.
# Committed pictures need no QtSvg and look the same whatever fonts the building
# machine has.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-pictures}

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target zorvan-about-pictures
QT_QPA_PLATFORM=offscreen "$build/tools/zorvan-about-pictures" "$root/app/resources"

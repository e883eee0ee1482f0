#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the tests and the demo need, when missing,
# and any further packages named on the command line.
set -euo pipefail

# Beyond the compilers and libraries: help2man for the man pages; man-db, zsh and fish
# for the man page and completion tests; Xvfb, xauth, ImageMagick and xdotool for the
# screenshots and the Windows program's start under a virtual display; the accessibility
# bus (at-spi2-core), a D-Bus session (dbus-daemon) and python3-pyatspi for reading the
# window program's accessibility tree as a screen reader does.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libhidapi-dev libudev-dev
          help2man man-db zsh fish googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev clang
          libclang-rt-14-dev xvfb xauth imagemagick xdotool at-spi2-core dbus-daemon python3-pyatspi "$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives a wine prefix made for tests the Qt settings its test programs run
# with: the offscreen platform (no display), DejaVu, the fonts the Linux
# window tests see, and test logs on the standard streams rather than the
# debugger's. wine passes no variable whose name starts with QT_ from the
# Unix environment (wine 8.0), so they go into the prefix's own environment.
#   WINEPREFIX=<prefix> scripts/windows-test-prefix.sh
set -euo pipefail

wine=/usr/lib/wine/wine64
set_variable() {
    "$wine" reg add 'HKCU\Environment' /v "$1" /d "$2" /f >/dev/null
}
set_variable QT_QPA_PLATFORM offscreen
set_variable QT_QPA_FONTDIR 'Z:\usr\share\fonts\truetype\dejavu'
set_variable QT_FORCE_STDERR_LOGGING 1

#!/bin/sh
# SPDX-License-Identifier: MIT
# The strip program of the package build (CMAKE_STRIP, run by cpack): strips as
# Debian's dh_strip does, also dropping the compiler's .comment and .note sections.
set -eu
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"

#!/bin/sh
# SPDX-License-Identifier: MIT
# The program in ZORVAN_MAN_PROGRAM as help2man should see it: its output, with the
# "Exit status:" heading of --help marked as a section of its own (help2man's
# *Name* form); help2man would make it a subsection of OPTIONS.
set -eu
output=$("$ZORVAN_MAN_PROGRAM" "$@")
printf '%s\n' "$output" | sed 's/^Exit status:$/*Exit status*/'

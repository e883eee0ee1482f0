#!/bin/sh
# SPDX-License-Identifier: MIT
# The program in ZORVAN_MAN_PROGRAM as help2man should see it: its output, with the
# "Exit status:" heading of --help marked as a section of its own (help2man's
# *Name* form); help2man would make it a subsection of OPTIONS. The line that
# tells which code page is in use on the machine that makes the page is left
# out: the page is read on others.
set -eu
output=$("$ZORVAN_MAN_PROGRAM" "$@")
printf '%s\n' "$output" | sed -e 's/^Exit status:$/*Exit status*/' -e '/^In use here: /d'

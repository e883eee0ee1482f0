#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the man page built from --help: it has the sections readers look for, in
# man-pages(7)'s order, every option --help (and each command's help) names, and
# every exit status --help lists, under EXIT STATUS.
# Usage: man_page_test.sh ZORVAN_WIFI PAGE
set -euo pipefail

program=$1
# As man shows it, in ASCII so options keep their plain hyphens.
page=$(LC_ALL=C MANWIDTH=100 man -l -P cat "$2")

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=$((failed + 1))
}

sections=$(grep -E '^[A-Z][A-Z ]+$' <<<"$page" | paste -s -d '|' -)
want="NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|FILES|EXAMPLES|SEE ALSO"
[[ $sections == "$want" ]] || fail "sections are $sections, expected $want"

help=$("$program" --help)
for verb in $("$program" --help | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z]\{1,\}\)\b.*/\1/p'); do
    help+=$'\n'$("$program" help "$verb")
done
for option in $(grep -o -E -e '(^|[ [,])--?[a-zA-Z][a-z-]*' <<<"$help" | tr -d ' [,' | sort -u); do
    grep -q -e "$option\b" <<<"$page" || fail "option $option of --help is not in the page"
done

exit_status=$(sed -n '/^EXIT STATUS$/,/^[A-Z]/p' <<<"$page")
codes=$(sed -n '/^Exit status:$/,/^$/p' <<<"$help" | sed -n 's/^  \([0-9]\)  .*/\1/p')
while read -r code; do
    grep -q -E "^ +$code( |$)" <<<"$exit_status" || fail "exit status $code is not under EXIT STATUS"
done <<<"$codes"
[[ $(grep -c -E '^ +[0-9]( |$)' <<<"$exit_status") -ge 6 ]] || fail "fewer than 6 exit statuses"

((failed == 0)) || exit 1
echo "man page: sections, options and exit statuses as in --help"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the bash completion of zorvan-wifi as readline would: loads it, checks
# `complete -p`, calls _zorvan_wifi on a table of command lines, and checks that
# what it offers is what the program accepts (commands from --help, the options
# each command takes, the security names) and the serials `list` reports.
# Usage: completion_test.sh ZORVAN_WIFI COMPLETION_FILE
set -euo pipefail

program=$(realpath "$1")
# shellcheck source=/dev/null
source "$2"
PATH=$(dirname "$program"):$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch lab.json notes.txt

# Words one to a line in, sorted and joined by spaces out.
joined() { sort | paste -s -d ' ' -; }

passed=0
failed=0
expect() {
    local what=$1 got=$2 want=$3
    if [[ $got == "$want" ]]; then
        passed=$((passed + 1))
    else
        echo "FAIL $what: got '$got', expected '$want'" >&2
        failed=$((failed + 1))
    fi
}

# What _zorvan_wifi offers for LINE with the cursor at its end, sorted, one line.
# Words split as readline splits them, '=' being a word of its own.
complete_line() {
    local line=${1//=/ = }
    read -ra COMP_WORDS <<<"$line"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$1
    COMP_POINT=${#1}
    COMPREPLY=()
    _zorvan_wifi zorvan-wifi "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
    printf '%s\n' "${COMPREPLY[@]}" | grep -v '^$' | joined
}

expect "complete -p" "$(complete -p zorvan-wifi)" "complete -F _zorvan_wifi zorvan-wifi"

# The demo's module serials, as the program lists them.
virtual_serials=$("$program" list --json --virtual |
    sed -n 's/^ *"serialNumber": "\(.*\)",$/\1/p' | joined)
expect "virtual serials listed" "$virtual_serials" "ZW-000101 ZW-000102 ZW-000103"

# command line | offered
cases=(
    "zorvan-wifi s|set show"
    "zorvan-wifi p|provision"
    "zorvan-wifi provision --table |lab.json notes.txt"
    "zorvan-wifi --virtual show |all $virtual_serials"
    "zorvan-wifi set ZW-000101 --virtual ZW-00010|$virtual_serials"
    "zorvan-wifi export --virtual a|all"
    "zorvan-wifi list |"
    "zorvan-wifi help |"
    "zorvan-wifi set 1 --security wpa2|wpa2aes wpa2mixed wpa2tkip"
    "zorvan-wifi set 1 --security=wpa2m|wpa2mixed"
    "zorvan-wifi set 1 --security=|$_zorvan_wifi_security"
    "zorvan-wifi set 1 --dhcp |off on"
    "zorvan-wifi set 1 --ssid |"
    "zorvan-wifi set 1 --ip |"
    "zorvan-wifi export 1 --output |lab.json notes.txt"
    "zorvan-wifi import 1 --input l|lab.json"
    "zorvan-wifi set 1 --password-file=n|notes.txt"
    "zorvan-wifi list --all --|--json --virtual"
    "zorvan-wifi --virtual --dhcp on set --d|--debug"
    "zorvan-wifi --ssid Office set 1 --s|--security"
    "zorvan-wifi --vers|--version"
    "zorvan-wifi show -- --|"
)
for row in "${cases[@]}"; do
    expect "'${row%%|*}'" "$(complete_line "${row%%|*}")" "$(printf '%s\n' ${row#*|} | joined)"
done

# The commands --help lists are the ones offered.
help_verbs=$("$program" --help | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z]\{1,\}\)\b.*/\1/p' |
    joined)
expect "commands" "$(complete_line "zorvan-wifi " )" "$help_verbs"

# Per command, the options offered are exactly those of --help that the program
# does not refuse with "does not take". The extra DEVICE makes every accepted line
# stop at a usage check or at "no module matches", before a module is written.
help_options=$("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u |
    grep -v -x -e --help -e --version)
for verb in $help_verbs; do
    [[ $verb == help ]] && continue
    accepted=()
    for option in $help_options; do
        argument=$option
        # A value every valued option takes, so that only the command can refuse it.
        [[ " $_zorvan_wifi_valued " == *" $option "* ]] && argument=$option=1
        output=$("$program" "$verb" "$argument" no-such-module </dev/null 2>&1) || true
        [[ $output == *"does not take"* ]] || accepted+=("$option")
    done
    expect "options of $verb" "$(complete_line "zorvan-wifi $verb --")" \
        "$(printf '%s\n' "${accepted[@]}" | joined)"
done

# Every security name offered is one the program takes (--force: the demo
# module's pass phrase does not suit every mode).
for name in $_zorvan_wifi_security; do
    status=0
    "$program" set 1 --security "$name" --force --no-verify --virtual >/dev/null 2>&1 || status=$?
    expect "security name $name accepted" "$status" 0
done

echo "bash completion: $passed passed, $failed failed"
((failed == 0))

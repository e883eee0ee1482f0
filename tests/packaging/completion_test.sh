#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives a completion of zorvan-wifi (bash, zsh or fish) as the shell would on a
# table of command lines, and checks that what it offers is what the program
# accepts (commands from --help, the options each command takes, the security
# names) and the serials `list` reports. bash: loads the file, checks
# `complete -p` and calls _zorvan_wifi as readline would; zsh: types the line
# and Tab into an interactive zsh (zsh_complete.zsh); fish: `complete -C`.
# Usage: completion_test.sh SHELL ZORVAN_WIFI COMPLETION_FILE
set -euo pipefail

shell=$1
program=$(realpath "$2")
completion=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
# shellcheck source=/dev/null
[[ $shell == bash ]] && source "$completion"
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
        echo "FAIL $shell $what: got '$got', expected '$want'" >&2
        failed=$((failed + 1))
    fi
}

# What _zorvan_wifi offers for LINE with the cursor at its end, one a line.
# Words split as readline splits them, '=' being a word of its own.
bash_offers() {
    local line=${1//=/ = }
    read -ra COMP_WORDS <<<"$line"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$1
    COMP_POINT=${#1}
    COMPREPLY=()
    _zorvan_wifi zorvan-wifi "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
    printf '%s\n' "${COMPREPLY[@]}"
}

# shellcheck disable=SC2016 # fish expands $argv
fish_complete='source $argv[1]; complete -C $argv[2]'

# What the shell offers for LINE, sorted, one line. fish gives "--option=value"
# and descriptions after a tab; only the value counts.
complete_line() {
    case $shell in
        bash) bash_offers "$1" ;;
        zsh) zsh -f "$here/zsh_complete.zsh" "$(dirname "$completion")" "$1" ;;
        fish) fish --no-config -c "$fish_complete" "$completion" "$1" | cut -f 1 |
            sed 's/^--[a-z-]*=//' ;;
    esac | grep -v '^$' | joined
}

# The security names offered (each is tried below), and the options that take a
# value, as --help shows them ("--ssid TEXT", "--dhcp on|off").
security=$(complete_line "zorvan-wifi set 1 --security ")
valued=$("$program" --help | grep -o -e '--[a-z][a-z-]* [A-Z]' -e '--[a-z][a-z-]* on|off' |
    cut -d ' ' -f 1 | sort -u | paste -s -d ' ' -)

[[ $shell == bash ]] &&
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
    "zorvan-wifi set 1 --security=|$security"
    "zorvan-wifi set 1 --dhcp |off on"
    "zorvan-wifi set 1 --ssid |"
    "zorvan-wifi set 1 --ip |"
    "zorvan-wifi export 1 --output |lab.json notes.txt"
    "zorvan-wifi import 1 --input l|lab.json"
    "zorvan-wifi set 1 --password-file=n|notes.txt"
    "zorvan-wifi list --all --|--code-page --json --virtual"
    "zorvan-wifi show 1 --code-page 125|1250 1251 1252 1253 1254 1255 1256 1257 1258"
    "zorvan-wifi --virtual --dhcp on set --d|--debug"
    "zorvan-wifi --ssid Office set 1 --s|--security"
    "zorvan-wifi --vers|--version"
    "zorvan-wifi show -- --|"
)
for row in "${cases[@]}"; do
    expect "'${row%%|*}'" "$(complete_line "${row%%|*}")" "$(tr ' ' '\n' <<<"${row#*|}" | joined)"
done

# The commands --help lists are the ones offered.
help_verbs=$("$program" --help | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z]\{1,\}\)\b.*/\1/p' |
    joined)
expect "commands" "$(complete_line "zorvan-wifi ")" "$help_verbs"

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
        [[ " $valued " == *" $option "* ]] && argument=$option=1
        output=$("$program" "$verb" "$argument" no-such-module </dev/null 2>&1) || true
        [[ $output == *"does not take"* ]] || accepted+=("$option")
    done
    expect "options of $verb" "$(complete_line "zorvan-wifi $verb --")" \
        "$(printf '%s\n' "${accepted[@]}" | joined)"
done

# Every security name offered is one the program takes (--force: the demo
# module's pass phrase does not suit every mode).
for name in $security; do
    status=0
    "$program" set 1 --security "$name" --force --no-verify --virtual >/dev/null 2>&1 || status=$?
    expect "security name $name accepted" "$status" 0
done

echo "$shell completion: $passed passed, $failed failed"
((failed == 0))

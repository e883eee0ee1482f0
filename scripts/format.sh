#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Formats every C++ file of the tree with .clang-format and the one brace rule:
# no braces around a single-statement body, except around a GoogleTest
# assertion, whose macro hides an if/else. clang-format 14 can only take such
# braces away (RemoveBracesLLVM) and cannot tell an assertion from other
# statements, so the brace pass skips tests/; it also re-wraps some lambdas,
# so a second, plain pass restores the committed layout.
#   scripts/format.sh          rewrite the files in place
#   scripts/format.sh --check  change nothing; list the files that differ, fail if any
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format-14 >/dev/null; then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends clang-format-14
fi

braces=$(mktemp)
trap 'rm -f "$braces"' EXIT
{ cat .clang-format; echo "RemoveBracesLLVM: true"; } >"$braces"

differing=0
while IFS= read -r file; do
    style="file:$braces"
    [[ $file == tests/* ]] && style=file
    formatted=$(clang-format-14 --style="$style" "$file" |
        clang-format-14 --style=file --assume-filename="$file")
    if [[ $formatted != "$(cat "$file")" ]]; then
        if [[ ${1:-} == --check ]]; then
            echo "not formatted: $file"
            differing=1
        else
            printf '%s\n' "$formatted" >"$file"
        fi
    fi
done < <(git ls-files '*.cpp' '*.h')
exit "$differing"

#!/usr/bin/env zsh
# SPDX-License-Identifier: MIT
# Prints what zsh's completion offers for LINE, one match a line. Completion
# needs the line editor, so this runs an interactive zsh on a pseudo-terminal
# with the completion functions of FOLDER, types LINE and Tab, and prints what
# the completion function handed to compadd.
# Usage: zsh_complete.zsh FOLDER LINE
emulate -L zsh
zmodload zsh/zpty || exit 2
local folder=$1 line=$2
local setup
setup=$(mktemp) || exit 2
trap 'rm -f $setup' EXIT
cat >$setup <<SETUP
PS1= RPS1=
fpath=(${(q)folder} \$fpath)
autoload -Uz compinit && compinit -u -D
compadd() {
    # Calls that only fetch or filter (-O, -A, -D) are the completion system's own.
    if [[ "\${(j: :)@[1,(i)--]}" == *-[OAD]* ]]; then
        builtin compadd "\$@"
        return
    fi
    local -a hits
    builtin compadd -A hits "\$@"
    local hit
    for hit in \$hits; do print -r -- "<match>\$hit</match>"; done
    builtin compadd "\$@"
}
zorvan_done() { print -r -- '<done>'; }
comppostfuncs=(zorvan_done)
bindkey '^I' complete-word
print -r -- '<ready>'
SETUP
zpty z zsh -f -i
zpty -w z "source $setup"
local out
zpty -r -m z out '*<ready>*' || exit 2
zpty -w -n z "$line"$'\t'
zpty -r -m z out '*<done>*' || exit 2
zpty -d z
print -r -- ${(F)${(M)${(f)out//$'\r'}:#*<match>*}} | sed 's/.*<match>\(.*\)<\/match>.*/\1/' | sort -u

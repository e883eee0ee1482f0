# SPDX-License-Identifier: MIT
# bash completion for zorvan-wifi: commands, the options each command takes,
# security names, --dhcp values, file names, and the serial numbers of the
# modules plugged in (from `zorvan-wifi list --json`, on the virtual devices
# when the line has --virtual). Plain bash: works without bash-completion's
# helpers, so it can be tested with `complete -p` and a direct call.

_zorvan_wifi_verbs="list show set export import provision help"
_zorvan_wifi_security="open wepopen wepshared wpatkip wpaaes wpa2aes wpa2tkip wpa2mixed"

# Options each command takes, and the options that are followed by a value.
_zorvan_wifi_options_list="--all --code-page --json --virtual"
_zorvan_wifi_options_show="--show-password --debug --code-page --json --virtual"
_zorvan_wifi_options_set="--ssid --password-stdin --password-file --security --dhcp --ip --mask --no-verify --force --debug --code-page --json --virtual"
_zorvan_wifi_options_export="--output --debug --code-page --json --virtual"
_zorvan_wifi_options_import="--input --password-stdin --password-file --no-verify --force --debug --code-page --json --virtual"
_zorvan_wifi_options_provision="--ssid --password-stdin --password-file --security --dhcp --ip --mask --input --table --count --no-verify --force --debug --code-page --json --virtual"
_zorvan_wifi_options_help=""
_zorvan_wifi_valued="--ssid --password-file --security --dhcp --ip --mask --output --input --table --count --code-page"
_zorvan_wifi_code_pages="874 1250 1251 1252 1253 1254 1255 1256 1257 1258 28591 932 936 949 950"

_zorvan_wifi_serials() {
    local program=$1 virtual=$2
    local -a args=(list --json)
    [[ -n $virtual ]] && args+=(--virtual)
    # One member per line in the program's JSON; serials with escapes are left out.
    "$program" "${args[@]}" 2>/dev/null |
        sed -n 's/^ *"serialNumber": "\([^"\\]\{1,\}\)",\{0,1\}$/\1/p'
}

_zorvan_wifi() {
    local -a words=("${COMP_WORDS[@]}")
    local cword=$COMP_CWORD
    local cur=${words[cword]}

    # readline splits --option=value at '='; put the pieces back together.
    local prev=""
    if [[ $cur == "=" ]]; then
        prev=${words[cword - 1]}
        cur=""
    elif ((cword > 1)) && [[ ${words[cword - 1]} == "=" ]]; then
        prev=${words[cword - 2]}
    elif ((cword > 0)); then
        prev=${words[cword - 1]}
    fi

    COMPREPLY=()
    case $prev in
        --security)
            mapfile -t COMPREPLY < <(compgen -W "$_zorvan_wifi_security" -- "$cur")
            return 0
            ;;
        --dhcp)
            mapfile -t COMPREPLY < <(compgen -W "on off" -- "$cur")
            return 0
            ;;
        --code-page)
            mapfile -t COMPREPLY < <(compgen -W "$_zorvan_wifi_code_pages" -- "$cur")
            return 0
            ;;
        --password-file | --input | --output | --table)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
        --ssid | --ip | --mask | --count)
            return 0
            ;;
    esac

    # The command is the first word that is neither an option nor an option's
    # value; options may come before it.
    local verb="" virtual="" only_devices="" i word
    local -a given=()
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ -n $only_devices ]]; then
            continue
        fi
        case $word in
            --)
                only_devices=1
                ;;
            -*)
                given+=("$word")
                [[ $word == --virtual ]] && virtual=1
                if [[ " $_zorvan_wifi_valued " == *" $word "* ]]; then
                    ((i++))
                    [[ ${words[i]} == "=" ]] && ((i++))
                fi
                ;;
            *)
                [[ -z $verb ]] && verb=$word
                ;;
        esac
    done

    if [[ $cur == -* && -z $only_devices ]]; then
        local options
        if [[ -z $verb ]]; then
            options="--help --version $_zorvan_wifi_options_set $_zorvan_wifi_options_list"
            options+=" $_zorvan_wifi_options_show $_zorvan_wifi_options_export $_zorvan_wifi_options_import"
            options+=" $_zorvan_wifi_options_provision"
        else
            local name=_zorvan_wifi_options_$verb
            options=${!name-}
        fi
        # An option given twice is an error, so offer each one once.
        local -a offer=()
        local option
        for option in $(printf '%s\n' $options | sort -u); do
            [[ " ${given[*]} " == *" $option "* ]] || offer+=("$option")
        done
        mapfile -t COMPREPLY < <(compgen -W "${offer[*]}" -- "$cur")
        return 0
    fi

    case $verb in
        "")
            mapfile -t COMPREPLY < <(compgen -W "$_zorvan_wifi_verbs" -- "$cur")
            ;;
        show | set | export | import)
            local serials
            serials=$(_zorvan_wifi_serials "${words[0]}" "$virtual")
            mapfile -t COMPREPLY < <(compgen -W "all $serials" -- "$cur")
            ;;
    esac
    return 0
}

complete -F _zorvan_wifi zorvan-wifi

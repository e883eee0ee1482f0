# SPDX-License-Identifier: MIT
# fish completion for zorvan-wifi: commands, the options each command takes (each
# once: an option given twice is an error), security names, --dhcp values, file
# names, and the serial numbers of the modules plugged in (from
# `zorvan-wifi list --json`, on the virtual devices when the line has --virtual).

set -g __zorvan_wifi_valued --ssid --password-file --security --dhcp --ip --mask --output --input \
    --table --count --code-page

# The command: the first word that is neither an option nor an option's value.
# Prints it; fails when there is none yet.
function __zorvan_wifi_verb
    set -l valued $__zorvan_wifi_valued
    set -l words (commandline -opc)
    set -l skip 0
    for word in $words[2..-1]
        if test $skip = 1
            set skip 0
            continue
        end
        switch $word
            case --
                return 1
            case '-*'
                contains -- $word $valued; and set skip 1
            case '*'
                echo $word
                return 0
        end
    end
    return 1
end

# Whether OPTION may be offered: not given yet, and taken by the command, if
# there is one, being among the VERBs that follow. Also true right after OPTION,
# so that its value is completed.
function __zorvan_wifi_offer -a option
    set -l words (commandline -opc)
    contains -- $option $__zorvan_wifi_valued; and test "$words[-1]" = $option; and return 0
    contains -- -- $words; and return 1
    contains -- $option $words; and return 1
    set -l verb (__zorvan_wifi_verb); or return 0
    contains -- $verb $argv[2..-1]
end

# Whether the word being completed is a DEVICE: the command takes one, and the
# word before is no option waiting for its value.
function __zorvan_wifi_wants_device
    contains -- (__zorvan_wifi_verb) show set export import; or return 1
    not contains -- (commandline -opc)[-1] $__zorvan_wifi_valued
end

function __zorvan_wifi_serials
    set -l program (commandline -opc)[1]
    command -q $program; or return 0
    set -l args list --json
    contains -- --virtual (commandline -opc); and set -a args --virtual
    # One member per line in the program's JSON; serials with escapes are left out.
    $program $args 2>/dev/null | string replace -rf '^ *"serialNumber": "([^"\\\\]+)",?$' '$1'
end

complete -c zorvan-wifi -f

complete -c zorvan-wifi -n 'not __zorvan_wifi_verb' -a list -d 'List the modules plugged in'
complete -c zorvan-wifi -n 'not __zorvan_wifi_verb' -a show -d 'Load and print the configuration'
complete -c zorvan-wifi -n 'not __zorvan_wifi_verb' -a set -d 'Change fields, save, verify'
complete -c zorvan-wifi -n 'not __zorvan_wifi_verb' -a export -d 'Write the configuration as JSON'
complete -c zorvan-wifi -n 'not __zorvan_wifi_verb' -a import -d 'Write the fields of a JSON file'
complete -c zorvan-wifi -n 'not __zorvan_wifi_verb' -a provision -d 'Write each module plugged in'
complete -c zorvan-wifi -n 'not __zorvan_wifi_verb' -a help -d 'Help of all or one command'
complete -c zorvan-wifi -n __zorvan_wifi_wants_device -a 'all (__zorvan_wifi_serials)'

complete -c zorvan-wifi -n 'not __zorvan_wifi_verb; and __zorvan_wifi_offer --help' -l help -d 'Help'
complete -c zorvan-wifi -n 'not __zorvan_wifi_verb; and __zorvan_wifi_offer --version' -l version -d 'Version'

set -l devices list show set export import provision
set -l exchanges show set export import provision
set -l writing set import provision
set -l setting set provision
complete -c zorvan-wifi -n "__zorvan_wifi_offer --virtual $devices" -l virtual -d 'The demo\'s virtual devices'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --json $devices" -l json -d 'Results as JSON'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --debug $exchanges" -l debug -d 'Trace every exchange'
complete -c zorvan-wifi -n '__zorvan_wifi_offer --all list' -l all -d 'Every HID device'
complete -c zorvan-wifi -n '__zorvan_wifi_offer --show-password show' -l show-password -d 'Print the pass phrase'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --no-verify $writing" -l no-verify -d 'No load after saving'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --force $writing" -l force -d 'A pass phrase unfit for the mode'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --password-stdin $writing" -l password-stdin -d 'Pass phrase from standard input'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --password-file $writing" -l password-file -r -F -d 'Pass phrase from a file'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --ssid $setting" -l ssid -x -d 'Network name'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --security $setting" -l security -x \
    -a 'open wepopen wepshared wpatkip wpaaes wpa2aes wpa2tkip wpa2mixed' -d 'Security mode'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --dhcp $setting" -l dhcp -x -a 'on off' -d 'DHCP'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --ip $setting" -l ip -x -d 'IPv4 address'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --mask $setting" -l mask -x -d 'IPv4 net mask'
complete -c zorvan-wifi -n '__zorvan_wifi_offer --output export' -l output -r -F -d 'Write to a file'
complete -c zorvan-wifi -n '__zorvan_wifi_offer --input import provision' -l input -r -F -d 'JSON file to apply'
complete -c zorvan-wifi -n '__zorvan_wifi_offer --table provision' -l table -r -F -d 'Settings per serial number'
complete -c zorvan-wifi -n '__zorvan_wifi_offer --count provision' -l count -x -d 'Stop after N modules'
complete -c zorvan-wifi -n "__zorvan_wifi_offer --code-page $devices" -l code-page -x \
    -a '874 1250 1251 1252 1253 1254 1255 1256 1257 1258 28591 932 936 949 950' -d 'Code page of the modules\' text'

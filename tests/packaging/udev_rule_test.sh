#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the udev rules of packaging/ through `udevadm test` against a made-up sysfs
# and checks which device nodes they grant: the uaccess tag of 70-zorvan-wifi.rules
# and the group of 71-zorvan-wifi-group.rules. Needs root: udevadm runs in a private
# mount namespace with the fixture over /sys and empty folders over /run, /dev, udev's
# own folder (where the rules' helper is put) and the system's rules folders, so it
# reads no real device and leaves nothing behind (a udevadm run outside would create
# /run/udev, which changes what the programs' device watcher listens to).
# Usage: udev_rule_test.sh UDEVADM HELPER WORK_DIR
#   HELPER: the zorvan-wifi-hid-id the rules run
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
rules_dir=$here/../../packaging
group=zorvan

# Report descriptors: the module's (vendor page 0xFF00, one application collection)
# and a boot keyboard's.
vendor_descriptor="06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 40 09 01 81 02 95 40 09 01 91 02 C0"
keyboard_descriptor="05 01 09 06 A1 01 05 07 19 E0 29 E7 15 00 25 01 75 01 95 08 81 02 95 01 75 08 81 01
    95 05 75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 25 65 05 07 19 00 29 65 81 00 C0"

# name | hub manufacturer | hub product | manufacturer | product | node | interfaces | granted
# An empty string is a USB string the device does not have. With a hub the device sits
# on the hub's port 1. interfaces: one HID interface per word, vendor (the module's
# descriptor) or keyboard (a boot keyboard), each with its hidraw node. node: hidraw to
# check each interface's node, granted then holding one yes or no per interface; usb for
# the USB device's own node. The rows about the strings give the device the module's
# descriptor, so that the strings alone decide.
cases=(
    "capitals|||HELMARK s.r.o.|ZORVAN WiFi Module|hidraw|vendor|yes"
    "mixed case|||Helmark s.r.o.|Zorvan Wifi Module|hidraw|vendor|yes"
    "lower case, words reversed|||helmark|wifi bridge by zorvan|hidraw|vendor|yes"
    "words inside longer ones|||MadeByHeLmArKs|XZORVANWIFIX|hidraw|vendor|yes"
    "maker's keyboard|||HELMARK s.r.o.|USB Keyboard|hidraw|vendor|no"
    "maker's product without WIFI|||HELMARK s.r.o.|ZORVAN Ethernet Module|hidraw|vendor|no"
    "maker's product without ZORVAN|||HELMARK s.r.o.|WiFi Module|hidraw|vendor|no"
    "module name from another maker|||Northwind Input|ZORVAN WiFi Module|hidraw|vendor|no"
    "maker's name split|||HEL MARK|ZORVAN WiFi Module|hidraw|vendor|no"
    "no manufacturer string|||||hidraw|vendor|no"
    "module's USB device node|||HELMARK s.r.o.|ZORVAN WiFi Module|usb|vendor|no"
    "keyboard behind the maker's hub|HELMARK s.r.o.|USB 2.0 Hub|Northwind Input|USB Keyboard|hidraw|vendor|no"
    "keyboard behind a hub named like a module|HELMARK s.r.o.|ZORVAN WiFi Hub|Northwind Input|USB Keyboard|hidraw|vendor|no"
    "stringless device behind a hub named like a module|HELMARK s.r.o.|ZORVAN WiFi Hub|||hidraw|vendor|no"
    "module behind another maker's hub|Northwind|USB Hub|HELMARK s.r.o.|ZORVAN WiFi Module|hidraw|vendor|yes"
    "module with a boot keyboard interface beside|||HELMARK s.r.o.|ZORVAN WiFi Module|hidraw|keyboard vendor|no yes"
    "keyboard named like a module|||HELMARK s.r.o.|ZORVAN WiFi Module|hidraw|keyboard|no"
)

# Writes one sysfs device folder: uevent, subsystem link, optional string attributes.
make_device() {
    local dir=$1 subsystem_link=$2 uevent=$3 manufacturer=${4-} product=${5-}
    mkdir -p "$dir"
    printf '%b' "$uevent" >"$dir/uevent"
    ln -sr "$subsystem_link" "$dir/subsystem"
    [[ -n $manufacturer ]] && printf '%s\n' "$manufacturer" >"$dir/manufacturer"
    [[ -n $product ]] && printf '%s\n' "$product" >"$dir/product"
    return 0
}

# The sysfs of a USB device with its HID interfaces and their hidraw nodes, as usbhid
# makes them. hidraw numbers count on from the global hidraw_number; the nodes' sysfs
# paths are left in the global array made_nodes.
make_usb_hid() {
    local sys=$1 number=$2 usb_dir=$3 manufacturer=$4 product=$5 interfaces=$6
    make_device "$usb_dir" "$sys/bus/usb" \
        "DEVTYPE=usb_device\nMAJOR=189\nMINOR=$number\nDEVNAME=bus/usb/001/$(printf '%03d' "$number")\n" \
        "$manufacturer" "$product"
    made_nodes=()
    local index=0 kind interface descriptor subclass protocol hid node
    for kind in $interfaces; do
        interface=$usb_dir/$(basename "$usb_dir"):1.$index
        make_device "$interface" "$sys/bus/usb" "DEVTYPE=usb_interface\n"
        descriptor=$vendor_descriptor subclass=00 protocol=00
        if [[ $kind == keyboard ]]; then
            descriptor=$keyboard_descriptor subclass=01 protocol=01
        fi
        echo 03 >"$interface/bInterfaceClass"
        echo "$subclass" >"$interface/bInterfaceSubClass"
        echo "$protocol" >"$interface/bInterfaceProtocol"
        hidraw_number=$((hidraw_number + 1))
        hid=$interface/0003:1234:00AB.$(printf '%04X' "$hidraw_number")
        make_device "$hid" "$sys/bus/hid" "HID_ID=0003:00001234:000000AB\n"
        # shellcheck disable=SC2086 # one word per byte
        printf '%b' "$(printf '\\x%s' $descriptor)" >"$hid/report_descriptor"
        node=$hid/hidraw/hidraw$hidraw_number
        make_device "$node" "$sys/class/hidraw" \
            "MAJOR=243\nMINOR=$hidraw_number\nDEVNAME=hidraw$hidraw_number\n"
        ln -sr "$hid" "$node/device"
        ln -sr "$node" "$sys/class/hidraw/hidraw$hidraw_number"
        made_nodes+=("/sys/class/hidraw/hidraw$hidraw_number")
        index=$((index + 1))
    done
}

# Builds the fixture and writes the checks, one a line: case name, the sysfs path
# udevadm is asked about, whether it is to be granted.
make_fixture() {
    local sys=$1 checks=$2 number=0
    hidraw_number=0
    mkdir -p "$sys/bus/usb" "$sys/bus/hid" "$sys/class/hidraw"
    local root=$sys/devices/pci0000:00/0000:00:14.0/usb1
    make_device "$root" "$sys/bus/usb" "DEVTYPE=usb_device\n" "Linux Foundation" "xHCI Host Controller"
    : >"$checks"
    local row name hub_manufacturer hub_product manufacturer product node interfaces granted
    for row in "${cases[@]}"; do
        IFS='|' read -r name hub_manufacturer hub_product manufacturer product node interfaces granted \
            <<<"$row"
        number=$((number + 1))
        local usb_dir=$root/1-$number
        if [[ -n $hub_manufacturer ]]; then
            make_device "$usb_dir" "$sys/bus/usb" "DEVTYPE=usb_device\n" "$hub_manufacturer" "$hub_product"
            usb_dir=$usb_dir/1-$number.1
        fi
        make_usb_hid "$sys" "$number" "$usb_dir" "$manufacturer" "$product" "$interfaces"
        if [[ $node == usb ]]; then
            echo "$name|/sys${usb_dir#"$sys"}|$granted" >>"$checks"
            continue
        fi
        local grants kinds i label
        read -ra grants <<<"$granted"
        read -ra kinds <<<"$interfaces"
        for i in "${!made_nodes[@]}"; do
            label=$name
            ((${#made_nodes[@]} > 1)) && label="$name, ${kinds[i]} node"
            echo "$label|${made_nodes[i]}|${grants[i]}" >>"$checks"
        done
    done
}

# Inside the namespace: hide the system's rules, put RULE_FILE in /run/udev/rules.d and
# HELPER in udev's own folder, where the rules name it without a path, and run udevadm
# test once per checked path, each output into OUT_DIR/<line number>.
run_inside() {
    local udevadm=$1 helper=$2 sys=$3 checks=$4 rule_file=$5 group_file=$6 out_dir=$7
    # udev's folder is /lib/udev or /usr/lib/udev by its build, one folder on a
    # merged /usr; the tmpfs over it also hides the packaged rules.d inside.
    local udev_dirs
    udev_dirs=$(realpath -e /lib/udev /usr/lib/udev 2>/dev/null | sort -u)
    if [[ -z $udev_dirs ]]; then
        echo "neither /lib/udev nor /usr/lib/udev exists to put the helper in" >&2
        exit 1
    fi
    mount --make-rprivate /
    mount --bind "$sys" /sys
    mount --bind "$group_file" /etc/group
    mount -t tmpfs none /run
    mount -t tmpfs none /dev
    # udev gives the programs it runs /dev/null for input.
    mknod -m 0666 /dev/null c 1 3
    for dir in /etc/udev/rules.d /usr/local/lib/udev/rules.d; do
        [[ -d $dir ]] && mount -t tmpfs none "$dir"
    done
    for dir in $udev_dirs; do
        mount -t tmpfs none "$dir"
        install -m 0755 "$helper" "$dir/zorvan-wifi-hid-id"
    done
    mkdir -p /run/udev/rules.d
    cp "$rule_file" /run/udev/rules.d/
    local n=0 path
    while IFS='|' read -r _ path _; do
        n=$((n + 1))
        # The fixture is not a sysfs mount; this lets sd-device accept it.
        SYSTEMD_DEVICE_VERIFY_SYSFS=0 "$udevadm" test --action=add "$path" >"$out_dir/$n" 2>&1 || true
    done <"$checks"
}

if [[ ${1-} == --inside ]]; then
    shift
    run_inside "$@"
    exit 0
fi

if (($# != 3)); then
    echo "usage: $0 UDEVADM HELPER WORK_DIR" >&2
    exit 2
fi
udevadm=$(realpath "$1")
helper=$(realpath "$2")
work=$(realpath -m "$3")
rm -rf "$work"
mkdir -p "$work"
make_fixture "$work/sys" "$work/checks"

# udev resolves GROUP= when it reads the rules, so the namespace's /etc/group has the group.
cp /etc/group "$work/group"
if ! grep -q "^$group:" "$work/group"; then
    echo "$group:x:$(awk -F: '{ used[$3] = 1 } END { for (g = 900; g in used; ++g); print g }' /etc/group):" \
        >>"$work/group"
fi
gid=$(awk -F: -v name="$group" '$1 == name { print $3 }' "$work/group")

failed=0
check() {
    local rule=$1 want_pattern=$2
    local out=$work/out-$rule
    mkdir -p "$out"
    unshare --mount "$0" --inside "$udevadm" "$helper" "$work/sys" "$work/checks" \
        "$rules_dir/$rule" "$work/group" "$out"
    local n=0 name granted
    while IFS='|' read -r name _ granted; do
        n=$((n + 1))
        if ! grep -q "^DEVPATH=" "$out/$n"; then
            echo "FAIL $rule, $name: udevadm did not run the event" >&2
            sed 's/^/    /' "$out/$n" >&2
            failed=$((failed + 1))
            continue
        fi
        local got=no
        grep -Eq "$want_pattern" "$out/$n" && got=yes
        if [[ $got == "$granted" ]]; then
            echo "ok   $rule, $name: granted $got"
        else
            echo "FAIL $rule, $name: granted $got, expected $granted" >&2
            failed=$((failed + 1))
        fi
    done <"$work/checks"
}

check 70-zorvan-wifi.rules '^TAGS=.*:uaccess:'
check 71-zorvan-wifi-group.rules "rules:[0-9]+ GROUP $gid\$"
check_mode_lines=$(grep -l "rules:[0-9]* MODE 0660" "$work/out-71-zorvan-wifi-group.rules"/* | wc -l)
granted_nodes=$(grep -c '|yes$' "$work/checks")
if ((check_mode_lines != granted_nodes)); then
    echo "FAIL 71-zorvan-wifi-group.rules: MODE 0660 set on $check_mode_lines nodes, expected $granted_nodes" >&2
    failed=$((failed + 1))
fi

total=$((2 * $(wc -l <"$work/checks") + 1))
echo "udev rules: $((total - failed)) passed, $failed failed"
((failed == 0))

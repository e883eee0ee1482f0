#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the udev rules of packaging/ through `udevadm test` against a made-up sysfs
# and checks which device nodes they grant: the uaccess tag of 70-zorvan-wifi.rules
# and the group of 71-zorvan-wifi-group.rules. Needs root: udevadm runs in a private
# mount namespace with the fixture over /sys and empty folders over /run, /dev and
# the system's rules folders, so it reads no real device and leaves nothing behind
# (a udevadm run outside would create /run/udev, which changes what the programs'
# device watcher listens to).
# Usage: udev_rule_test.sh UDEVADM WORK_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
rules_dir=$here/../../packaging
group=zorvan

# name | hub manufacturer | hub product | manufacturer | product | node | granted
# An empty string is a USB string the device does not have. With a hub the device sits
# on the hub's port 1. node: hidraw, or usb for the USB device's own node.
cases=(
    "capitals|||HELMARK s.r.o.|ZORVAN WiFi Module|hidraw|yes"
    "mixed case|||Helmark s.r.o.|Zorvan Wifi Module|hidraw|yes"
    "lower case, words reversed|||helmark|wifi bridge by zorvan|hidraw|yes"
    "words inside longer ones|||MadeByHeLmArKs|XZORVANWIFIX|hidraw|yes"
    "maker's keyboard|||HELMARK s.r.o.|USB Keyboard|hidraw|no"
    "maker's product without WIFI|||HELMARK s.r.o.|ZORVAN Ethernet Module|hidraw|no"
    "maker's product without ZORVAN|||HELMARK s.r.o.|WiFi Module|hidraw|no"
    "module name from another maker|||Northwind Input|ZORVAN WiFi Module|hidraw|no"
    "maker's name split|||HEL MARK|ZORVAN WiFi Module|hidraw|no"
    "no manufacturer string|||||hidraw|no"
    "module's USB device node|||HELMARK s.r.o.|ZORVAN WiFi Module|usb|no"
    "keyboard behind the maker's hub|HELMARK s.r.o.|USB 2.0 Hub|Northwind Input|USB Keyboard|hidraw|no"
    "keyboard behind a hub named like a module|HELMARK s.r.o.|ZORVAN WiFi Hub|Northwind Input|USB Keyboard|hidraw|no"
    "stringless device behind a hub named like a module|HELMARK s.r.o.|ZORVAN WiFi Hub|||hidraw|no"
    "module behind another maker's hub|Northwind|USB Hub|HELMARK s.r.o.|ZORVAN WiFi Module|hidraw|yes"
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

# The sysfs of a USB device with one HID interface and its hidraw node, as usbhid makes it.
make_usb_hid() {
    local sys=$1 number=$2 usb_dir=$3 manufacturer=$4 product=$5
    make_device "$usb_dir" "$sys/bus/usb" \
        "DEVTYPE=usb_device\nMAJOR=189\nMINOR=$number\nDEVNAME=bus/usb/001/$(printf '%03d' "$number")\n" \
        "$manufacturer" "$product"
    local interface=$usb_dir/$(basename "$usb_dir"):1.0
    make_device "$interface" "$sys/bus/usb" "DEVTYPE=usb_interface\n"
    local hid
    hid=$interface/0003:1234:00AB.$(printf '%04X' "$number")
    make_device "$hid" "$sys/bus/hid" "HID_ID=0003:00001234:000000AB\n"
    local node=$hid/hidraw/hidraw$number
    make_device "$node" "$sys/class/hidraw" "MAJOR=243\nMINOR=$number\nDEVNAME=hidraw$number\n"
    ln -sr "$hid" "$node/device"
    ln -sr "$node" "$sys/class/hidraw/hidraw$number"
}

# Builds the fixture and writes, per case, the sysfs path udevadm is asked about.
make_fixture() {
    local sys=$1 paths=$2 number=0
    mkdir -p "$sys/bus/usb" "$sys/bus/hid" "$sys/class/hidraw"
    local root=$sys/devices/pci0000:00/0000:00:14.0/usb1
    make_device "$root" "$sys/bus/usb" "DEVTYPE=usb_device\n" "Linux Foundation" "xHCI Host Controller"
    : >"$paths"
    for row in "${cases[@]}"; do
        IFS='|' read -r _ hub_manufacturer hub_product manufacturer product node _ <<<"$row"
        number=$((number + 1))
        local usb_dir=$root/1-$number
        if [[ -n $hub_manufacturer ]]; then
            make_device "$usb_dir" "$sys/bus/usb" "DEVTYPE=usb_device\n" "$hub_manufacturer" "$hub_product"
            usb_dir=$usb_dir/1-$number.1
        fi
        make_usb_hid "$sys" "$number" "$usb_dir" "$manufacturer" "$product"
        if [[ $node == usb ]]; then
            echo "/sys${usb_dir#"$sys"}" >>"$paths"
        else
            echo "/sys/class/hidraw/hidraw$number" >>"$paths"
        fi
    done
}

# Inside the namespace: hide the system's rules, put RULE_FILE in /run/udev/rules.d,
# and run udevadm test once per fixture path, each output into OUT_DIR/<line number>.
run_inside() {
    local udevadm=$1 sys=$2 paths=$3 rule_file=$4 group_file=$5 out_dir=$6
    mount --make-rprivate /
    mount --bind "$sys" /sys
    mount --bind "$group_file" /etc/group
    mount -t tmpfs none /run
    mount -t tmpfs none /dev
    for dir in /etc/udev/rules.d /usr/lib/udev/rules.d /lib/udev/rules.d /usr/local/lib/udev/rules.d; do
        [[ -d $dir ]] && mount -t tmpfs none "$dir"
    done
    mkdir -p /run/udev/rules.d
    cp "$rule_file" /run/udev/rules.d/
    local n=0
    while read -r path; do
        n=$((n + 1))
        # The fixture is not a sysfs mount; this lets sd-device accept it.
        SYSTEMD_DEVICE_VERIFY_SYSFS=0 "$udevadm" test --action=add "$path" >"$out_dir/$n" 2>&1 || true
    done <"$paths"
}

if [[ ${1-} == --inside ]]; then
    shift
    run_inside "$@"
    exit 0
fi

udevadm=$(realpath "$1")
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work"
make_fixture "$work/sys" "$work/paths"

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
    unshare --mount "$0" --inside "$udevadm" "$work/sys" "$work/paths" "$rules_dir/$rule" \
        "$work/group" "$out"
    local n=0
    for row in "${cases[@]}"; do
        IFS='|' read -r name _ _ _ _ _ granted <<<"$row"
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
    done
}

check 70-zorvan-wifi.rules '^TAGS=.*:uaccess:'
check 71-zorvan-wifi-group.rules "rules:[0-9]+ GROUP $gid\$"
check_mode_lines=$(grep -l "rules:[0-9]* MODE 0660" "$work/out-71-zorvan-wifi-group.rules"/* | wc -l)
granted_rows=$(printf '%s\n' "${cases[@]}" | grep -c '|yes$')
if ((check_mode_lines != granted_rows)); then
    echo "FAIL 71-zorvan-wifi-group.rules: MODE 0660 set on $check_mode_lines nodes, expected $granted_rows" >&2
    failed=$((failed + 1))
fi

total=$((2 * ${#cases[@]} + 1))
echo "udev rules: $((total - failed)) passed, $failed failed"
((failed == 0))

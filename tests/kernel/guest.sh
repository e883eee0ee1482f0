#!/bin/bash
# Stage 2 of the kernel rig, the guest's init on an overlay of the host's root:
# starts udev with the project's rule and its helper, sets up a USB HID gadget
# that looks like the module, starts its firmware, runs kernel_test, prints the
# result marker run.sh waits for, and powers the guest off.
# Usage (from init.sh): guest.sh <build dir> <source dir> <cache dir> [Windows build dir]
set -euo pipefail

build=$1
source_dir=$2
cache=$3
windows_build=${4:-}
busybox=$cache/busybox/bin/busybox
gadget=/sys/kernel/config/usb_gadget/zorvan
firmware_state=/run/zorvan-firmware
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

finish() {
    local status=$?
    if ((status == 0)); then
        echo "ZORVAN-KERNEL-RESULT pass"
    else
        echo "ZORVAN-KERNEL-RESULT fail (status $status)"
    fi
    "$busybox" poweroff -f
}
trap finish EXIT

# The host's /run says nothing about the guest (and must not show udev as running).
mount -t tmpfs -o mode=0755 tmpfs /run

# udev, kmod and the libraries the host lacks go into the overlay, never onto the host.
for package in udev kmod libs; do
    tar -C "$cache/$package" -c . | tar -C / -x --keep-directory-symlink
done
modprobe -d "$cache/kernel" -a configfs dummy_hcd libcomposite usb_f_hid usbhid hid_generic uhid
mount -t configfs configfs /sys/kernel/config

install -D -m 0644 "$source_dir/packaging/70-zorvan-wifi.rules" /etc/udev/rules.d/70-zorvan-wifi.rules
# The rule runs its helper by name from udev's own folder, as the package puts it.
install -D -m 0755 "$build/hid/zorvan-wifi-hid-id" /usr/lib/udev/zorvan-wifi-hid-id
/lib/systemd/systemd-udevd --daemon
udevadm control --ping

# The module as kernel_test expects it: 1234:00AB, its strings, one HID
# interface with 64-byte input and output reports and no report IDs.
mkdir "$gadget"
echo 0x1234 >"$gadget/idVendor"
echo 0x00ab >"$gadget/idProduct"
mkdir "$gadget/strings/0x409"
echo "HELMARK s.r.o." >"$gadget/strings/0x409/manufacturer"
echo "ZORVAN WiFi Module" >"$gadget/strings/0x409/product"
echo "ZW-KERNEL-01" >"$gadget/strings/0x409/serialnumber"
mkdir "$gadget/configs/c.1"
mkdir "$gadget/functions/hid.usb0"
echo 64 >"$gadget/functions/hid.usb0/report_length"
# The virtual module's descriptor (sim/VirtualModule.cpp): vendor page 0xFF00,
# one application collection, 64 x 8 bits in, 64 x 8 bits out.
printf '\x06\x00\xff\x09\x01\xa1\x01\x15\x00\x26\xff\x00\x75\x08\x95\x40\x09\x01\x81\x02\x95\x40\x09\x01\x91\x02\xc0' \
    >"$gadget/functions/hid.usb0/report_desc"
ln -s "$gadget/functions/hid.usb0" "$gadget/configs/c.1/"
udc=$(ls /sys/class/udc)

mkdir -p "$firmware_state"
# A module's firmware has a processor of its own; here it shares the one vCPU
# with the programs under test, so it runs first whenever it has work, or a
# slow (sanitized) program could hold back its reply past the reply wait.
chrt --fifo 50 "$build/tests/kernel/gadget_firmware" /dev/hidg0 "$firmware_state" "$gadget/UDC" &

# With a Windows build the guest runs its stage instead of the Linux tests.
if [[ -n $windows_build ]]; then
    "$source_dir/tests/kernel/windows-stage.sh" "$windows_build" "$gadget/UDC" "$udc" "$firmware_state"
    exit
fi

# The tests plug the gadget in themselves, so that they see udev's events.
export ZORVAN_GADGET_UDC_FILE=$gadget/UDC ZORVAN_GADGET_UDC=$udc ZORVAN_FIRMWARE_STATE=$firmware_state
GTEST_COLOR=no "$build/tests/kernel/kernel_test"

window_test=$build/tests/kernel/kernel_window_test
if [[ ! -x $window_test ]]; then
    echo "kernel_window_test: not built (no window program in this build)"
    exit
fi
export QT_QPA_PLATFORM=offscreen
"$window_test" showsLoadsSavesAndFollowsReplug
"$window_test" saveOnlyWhatTheModuleIsSeenToHold
"$window_test" windowAndToolTakeTurns
"$window_test" windowSaveKeepsTheToolsChange
# It leaves the gadget plugged in, its node root-only.
setpriv --reuid=65534 --regid=65534 --clear-groups "$window_test" toldHowToGetAccess

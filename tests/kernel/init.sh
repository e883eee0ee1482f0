#!/bin/busybox sh
# Stage 1 of the kernel rig, /init of its initramfs: mounts the host's root
# (shared read-only over 9p) under a tmpfs overlay and hands over to stage 2,
# guest.sh, on the host's file system.
/bin/busybox --install -s /bin
export PATH=/bin

fail() {
    echo "ZORVAN-KERNEL-RESULT fail: $*"
    poweroff -f
}

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

# Dependencies come first in the list, as run.sh ordered them.
while read -r module; do
    insmod "/modules/$module" || fail "insmod $module"
done </modules/order

argument() {
    sed -n "s/.*\\bzorvan\\.$1=\\([^ ]*\\).*/\\1/p" /proc/cmdline
}
build=$(argument build)
source_dir=$(argument source)
cache=$(argument cache)
windows_build=$(argument windows)

mkdir -p /host /overlay /newroot
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=loose,ro hostroot /host ||
    fail "mounting the host's root over 9p"
mount -t tmpfs -o mode=0755 tmpfs /overlay
mkdir -p /overlay/upper /overlay/work
mount -t overlay -o lowerdir=/host,upperdir=/overlay/upper,workdir=/overlay/work overlay /newroot ||
    fail "mounting the overlay"
for fs in proc sys dev; do
    mount --move "/$fs" "/newroot/$fs"
done
exec switch_root /newroot /bin/bash "$source_dir/tests/kernel/guest.sh" "$build" "$source_dir" "$cache" \
    "$windows_build"

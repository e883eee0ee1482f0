#!/usr/bin/env bash
# Boots Debian's kernel in QEMU (TCG) over the host's own root and runs the
# kernel tests there (guest.sh); passes only when the guest reports success.
# Usage: run.sh <build dir> <source dir> [cache dir]
# The cache dir (prepare.sh fills it when needed) defaults to
# $ZORVAN_KERNEL_RIG_CACHE, else <build dir>/kernel-rig; ZORVAN_KERNEL_TIMEOUT
# bounds the whole boot in seconds (default 480). With ZORVAN_KERNEL_WINDOWS_BUILD
# naming a mingw build folder, the guest runs the Windows build's stage under
# wine (windows-stage.sh) instead of the Linux tests.
set -euo pipefail

if (($# < 2 || $# > 3)); then
    echo "usage: $0 <build dir> <source dir> [cache dir]" >&2
    exit 2
fi
build=$(realpath "$1")
source_dir=$(realpath "$2")
cache=$(realpath -m "${3:-${ZORVAN_KERNEL_RIG_CACHE:-$build/kernel-rig}}")
limit=${ZORVAN_KERNEL_TIMEOUT:-480}
windows_build=""
[[ -n ${ZORVAN_KERNEL_WINDOWS_BUILD:-} ]] && windows_build=$(realpath "$ZORVAN_KERNEL_WINDOWS_BUILD")
here=$(dirname "$(realpath "$0")")
out=$build/tests/kernel
log=$out/serial.log
readonly marker="ZORVAN-KERNEL-RESULT"
# Modules stage 1 needs to reach the host's root; the rest are loaded by stage 2.
readonly boot_modules=(virtio_pci 9pnet_virtio 9p overlay)

for path in "$build" "$source_dir" "$cache" "$windows_build"; do
    if [[ $path == *[[:space:]]* ]]; then
        echo "$0: the kernel command line cannot carry a path with spaces: $path" >&2
        exit 2
    fi
done

# Quick when the cache is filled and QEMU installed.
"$here/prepare.sh" "$cache"
# shellcheck source=/dev/null
source "$cache/rig.env"
modules_dir=$cache/kernel/lib/modules/$KERNEL_VERSION
kernel=$cache/kernel/boot/vmlinuz-$KERNEL_VERSION
qemu=$(command -v qemu-system-x86_64 || true)
[[ -n $qemu ]] || { echo "$0: qemu-system-x86_64 is missing" >&2; exit 1; }
[[ -f $kernel ]] || { echo "$0: no kernel at $kernel: remove $cache and run prepare.sh" >&2; exit 1; }
[[ -f $modules_dir/modules.dep ]] || { echo "$0: no modules.dep in $modules_dir" >&2; exit 1; }

# Every module a name needs, dependencies first, as paths relative to the modules tree.
declare -A listed=()
load_order=()
add_module() {
    local name=${1//-/_} line path dependency
    line=$(awk -v name="$name" -F: '{
        base = $1; sub(/.*\//, "", base); sub(/\.ko(\.[a-z]+)?$/, "", base); gsub(/-/, "_", base)
        if (base == name) { print; exit }
    }' "$modules_dir/modules.dep")
    [[ -n $line ]] || { echo "$0: module $1 is not in modules.dep" >&2; exit 1; }
    path=${line%%:*}
    [[ -n ${listed[$path]:-} ]] && return
    for dependency in ${line#*:}; do
        dependency=${dependency##*/}
        add_module "${dependency%%.ko*}"
    done
    listed[$path]=1
    load_order+=("$path")
}
for module in "${boot_modules[@]}"; do
    add_module "$module"
done

mkdir -p "$out"
initramfs_root=$out/initramfs
rm -rf "$initramfs_root"
mkdir -p "$initramfs_root"/{bin,dev,proc,sys,modules}
cp "$cache/busybox/bin/busybox" "$initramfs_root/bin/busybox"
install -m 0755 "$here/init.sh" "$initramfs_root/init"
for path in "${load_order[@]}"; do
    cp "$modules_dir/$path" "$initramfs_root/modules/"
    echo "${path##*/}" >>"$initramfs_root/modules/order"
done
(cd "$initramfs_root" && find . | "$cache/busybox/bin/busybox" cpio -o -H newc -R 0:0 2>/dev/null) >"$out/initramfs.cpio"

qemu_pid=""
stop_qemu() {
    if [[ -n $qemu_pid ]]; then
        kill "$qemu_pid" 2>/dev/null || true
    fi
}
trap stop_qemu EXIT
trap 'exit 130' INT TERM

echo "booting $KERNEL_VERSION under QEMU (TCG), log in $log"
started=$(date +%s)
timeout --kill-after=10 "$limit" "$qemu" -accel tcg -smp 1 -m 1024 -nographic -no-reboot -nic none \
    -kernel "$kernel" -initrd "$out/initramfs.cpio" \
    -append "console=ttyS0 panic=-1 quiet zorvan.build=$build zorvan.source=$source_dir zorvan.cache=$cache zorvan.windows=$windows_build" \
    -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
    </dev/null >"$log" 2>&1 &
qemu_pid=$!
status=0
wait "$qemu_pid" || status=$?
qemu_pid=""
elapsed=$(($(date +%s) - started))

if grep -q "^$marker pass" "$log"; then
    grep -E '^\[ +(OK|FAILED|PASSED) +\]|^(PASS   :|FAIL!  :|Totals:)' "$log" || true
    sed -n '/^ZORVAN-KERNEL-REPORT begin/,/^ZORVAN-KERNEL-REPORT end/p' "$log" | sed '1d;$d'
    echo "kernel tests passed in ${elapsed} s"
    exit 0
fi
if ((status == 124)); then
    echo "$0: the guest did not finish within $limit s" >&2
fi
echo "$0: kernel tests FAILED (QEMU exit status $status, ${elapsed} s); last lines of $log:" >&2
tail -n 200 "$log" >&2
exit 1

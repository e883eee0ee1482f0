#!/usr/bin/env bash
# Fills the kernel rig's cache: installs QEMU on the host when missing, and
# fetches and unpacks (never installs) Debian's current kernel, busybox-static,
# udev, kmod and the libraries of the last two that the host lacks.
# udev must not be installed here: it creates /run/udev, which changes the
# event source the program's watcher picks on the host.
# Usage: prepare.sh <cache dir>
set -euo pipefail

if (($# != 1)); then
    echo "usage: $0 <cache dir>" >&2
    exit 2
fi
cache=$(realpath -m "$1")
stamp=$cache/rig.env
export DEBIAN_FRONTEND=noninteractive

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"

updated=0
apt_update() {
    if ((!updated)); then
        $sudo apt-get update -qq
        updated=1
    fi
}

if ! command -v qemu-system-x86_64 >/dev/null; then
    apt_update
    $sudo apt-get install -y -qq --no-install-recommends qemu-system-x86 >/dev/null
fi
command -v qemu-system-x86_64 >/dev/null || { echo "$0: qemu-system-x86_64 is still missing" >&2; exit 1; }

if [[ -f $stamp ]]; then
    exit 0
fi

apt_update
kernel_package=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-[0-9].*-amd64\)$/\1/p' | head -n1)
if [[ -z $kernel_package ]]; then
    echo "$0: apt-cache depends linux-image-amd64 names no kernel ABI package" >&2
    exit 1
fi
kernel_version=${kernel_package#linux-image-}

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# The library packages udevadm and kmod depend on, followed through their own
# library dependencies.
library_closure() {
    local -A seen=()
    local round=("$@") next dependency
    while ((${#round[@]})); do
        next=()
        while read -r dependency; do
            [[ -n ${seen[$dependency]:-} ]] && continue
            seen[$dependency]=1
            next+=("$dependency")
            echo "$dependency"
        done < <(apt-cache depends "${round[@]}" | sed -n 's/^ *|\{0,1\}\(Pre\)\{0,1\}Depends: \(lib[^ <>]*\)$/\2/p')
        round=("${next[@]}")
    done
}
missing_libraries=()
while read -r package; do
    installed "$package" || missing_libraries+=("$package")
done < <(library_closure udev kmod)

rm -rf "$cache.partial"
mkdir -p "$cache.partial/debs"
# apt's own _apt user may not be allowed to write to the cache folder.
(cd "$cache.partial/debs" && apt-get download -qq -o APT::Sandbox::User=root "$kernel_package" \
    busybox-static udev kmod "${missing_libraries[@]}")

unpack() {
    local name=$1 target=$2
    local debs=("$cache.partial/debs/${name}"_*.deb)
    [[ -f ${debs[0]} ]] || { echo "$0: apt-get download did not fetch $name" >&2; exit 1; }
    mkdir -p "$target"
    dpkg-deb -x "${debs[0]}" "$target"
}
unpack "$kernel_package" "$cache.partial/kernel"
unpack busybox-static "$cache.partial/busybox"
unpack udev "$cache.partial/udev"
unpack kmod "$cache.partial/kmod"
mkdir -p "$cache.partial/libs"
for package in "${missing_libraries[@]}"; do
    unpack "$package" "$cache.partial/libs"
done

library_path=$cache.partial/libs/lib/x86_64-linux-gnu:$cache.partial/libs/usr/lib/x86_64-linux-gnu
for program in "$cache.partial/udev/bin/udevadm" "$cache.partial/kmod/bin/kmod"; do
    if LD_LIBRARY_PATH=$library_path ldd "$program" | grep "not found"; then
        echo "$0: $program needs libraries that are neither on the host nor fetched" >&2
        exit 1
    fi
done

# The package leaves modules.dep to its postinst; kmod's depmod takes its name from argv[0].
LD_LIBRARY_PATH=$library_path bash -c 'exec -a depmod "$0" -b "$1" "$2"' \
    "$cache.partial/kmod/bin/kmod" "$cache.partial/kernel" "$kernel_version"

rm -rf "$cache.partial/debs"
rm -rf "$cache"
mkdir -p "$(dirname "$cache")"
mv "$cache.partial" "$cache"
cat >"$stamp" <<EOF
KERNEL_VERSION=$kernel_version
EOF
echo "kernel rig ready in $cache (kernel $kernel_version)"

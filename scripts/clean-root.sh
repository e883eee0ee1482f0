#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages of the source tree TREE (a folder with debian/) in a fresh
# Debian 12 root: `apt-get build-dep ./` installs what debian/control names, then
# `dpkg-buildpackage -us -uc` builds the source and binary packages, which are copied
# beside TREE, where dpkg-buildpackage would put them. A build dependency missing from
# debian/control fails the build here, whatever this machine has installed.
#
# The root starts from a minimal build root (mmdebstrap's buildd variant) cached as
# /var/cache/zorvan/bookworm-buildd.tar.zst and made when missing (whole or not at all:
# an interrupted build leaves nothing a later run takes for the cache); the packages apt
# downloads are kept in /var/cache/zorvan/bookworm-apt. Needs root.
# Usage: clean-root.sh TREE
set -euo pipefail

tree=$(realpath "$1")
results=$(dirname "$tree")
name=$(basename "$tree")
cache=${ZORVAN_CLEAN_ROOT_CACHE:-/var/cache/zorvan}
base=$cache/bookworm-buildd.tar.zst
archives=$cache/bookworm-apt

scripts/install-deps.sh mmdebstrap zstd >&2
mkdir -p "$cache" "$archives"
# A folder by that name is what the cache's first version left on failure.
[[ -e $base && ! -f $base ]] && rm -rf "$base"
if [[ ! -f $base ]]; then
    echo "clean-root.sh: making the build root $base" >&2
    # mmdebstrap picks its output format from the name's extension, so the
    # temporary name keeps .tar.zst; only a whole tarball is renamed into place.
    making=$(mktemp -d "$cache/making-root.XXXXXX")
    trap 'rm -rf "$making"' EXIT
    mmdebstrap --variant=buildd bookworm "$making/root.tar.zst"
    zstd -q -t "$making/root.tar.zst"
    mv "$making/root.tar.zst" "$base"
    rm -rf "$making"
    trap - EXIT
fi

root=$results/clean-root
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -I zstd -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/build"
cp -a "$tree" "$root/build/"

# The mounts live in a mount namespace of their own, so they end with the build.
# shellcheck disable=SC2016 # the inner script expands its own arguments
unshare --mount --propagation private bash -euo pipefail -c '
    root=$1 archives=$2 name=$3
    mount -t proc proc "$root/proc"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    chroot "$root" bash -euo pipefail -c "
        export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
        apt-get update -q
        cd /build/$name
        apt-get build-dep -y -q --no-install-recommends ./
        dpkg-buildpackage -us -uc -j2
    "
' clean-root "$root" "$archives" "$name"

find "$root/build" -maxdepth 1 -type f -exec cp -t "$results" {} +
rm -rf "$root"

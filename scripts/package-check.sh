#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI's package stage: builds the source package and both binary packages in a fresh
# Debian 12 root (scripts/package.sh --clean-root), lints them (lintian on the .changes,
# so the .dsc too; desktop-file-validate, appstreamcli), checks the icons, runs the udev
# rule through udevadm against a made-up sysfs, then installs both packages with apt-get
# as a user would, tries what they installed, and removes them again. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-package}
export BUILD_DIR=$build
export DEBIAN_FRONTEND=noninteractive
# The checkers, and the libraries of the udevadm taken from the udev package below.
scripts/install-deps.sh dpkg-dev lintian desktop-file-utils appstream binutils \
    libacl1 libblkid1 libcap2 libkmod2 libselinux1

echo "== build"
built=$(scripts/package.sh --clean-root)
mapfile -t files <<<"$built"
changes=${files[0]}
cli_deb=${files[1]}
configurator_deb=${files[2]}
unpacked=$build/check/unpacked
rm -rf "$build/check"
mkdir -p "$unpacked"
dpkg-deb -x "$configurator_deb" "$unpacked"
cli_unpacked=$build/check/cli-unpacked
mkdir -p "$cli_unpacked"
dpkg-deb -x "$cli_deb" "$cli_unpacked"

echo "== lintian"
lintian -EvIL +pedantic --fail-on error,warning,info,pedantic "$changes"

echo "== desktop entry and AppStream metadata"
desktop-file-validate "$unpacked/usr/share/applications/zorvan-wifi-configurator.desktop"
appstreamcli validate --no-net --pedantic \
    "$unpacked/usr/share/metainfo/example.zorvan.wifi_configurator.metainfo.xml"

echo "== icons"
# identify prints width, height, and whether there is an alpha channel.
bad_icons=0
for png in "$unpacked"/usr/share/icons/hicolor/*/apps/*.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    read -r width height alpha < <(identify -format '%w %h %A\n' "$png")
    if [[ "${width}x${height}" != "$size" || $alpha != True ]]; then
        echo "icon ${png#"$unpacked"} is ${width}x${height}, alpha $alpha; expected $size with alpha" >&2
        bad_icons=$((bad_icons + 1))
    fi
done
((bad_icons == 0))

echo "== udev rules under udevadm test"
# udevadm from the udev package, unpacked only: installing udev would create /run/udev.
mkdir -p "$build/check/udev"
(
    cd "$build/check/udev"
    apt-get download udev 2>/dev/null || { apt-get update -q && apt-get download udev; }
    dpkg-deb -x udev_*.deb root
)
# The rules run with the helper the package holds.
tests/packaging/udev_rule_test.sh "$build/check/udev/root/bin/udevadm" \
    "$cli_unpacked/usr/lib/udev/zorvan-wifi-hid-id" "$build/check/udev-rule-test"

echo "== install and remove"
udev_run_existed=no
[[ -e /run/udev ]] && udev_run_existed=yes

# closure PACKAGE: the packages PACKAGE pulls in through Depends and Pre-Depends.
closure() {
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "$1" | grep -v -e '^ ' -e '^<' -e "^$1\$" | sort -u
}

apt-get install -y --no-install-recommends "$cli_deb"
zorvan-wifi --version
zorvan-wifi list --virtual
# has_man_page PROGRAM: `man PROGRAM` shows the page's NAME line.
has_man_page() {
    local page
    page=$(MANWIDTH=200 man -P cat "$1")
    grep -q "^ *$1 - read and write the Wi-Fi settings" <<<"$page"
}
has_man_page zorvan-wifi
for section in "EXIT STATUS" EXAMPLES FILES; do
    MANWIDTH=200 man -P cat zorvan-wifi | grep -qx "$section"
done
# Each shell finds the completion where the package put it.
bash -c 'source /usr/share/bash-completion/completions/zorvan-wifi && complete -p zorvan-wifi'
zsh -f -c 'fpath=(/usr/share/zsh/vendor-completions $fpath); autoload -Uz compinit && compinit -u -D
    [[ $_comps[zorvan-wifi] == _zorvan-wifi ]]'
fish -c 'complete -C "zorvan-wifi prov"' | cut -f 1 | grep -qx provision
# Every file of ours that the help and messages name is where they say. Only the
# constant strings: strings(1) over the code would also read pieces of the short
# texts the compiler builds from immediates.
for path in $(readelf -p .rodata /usr/bin/zorvan-wifi | grep -o '/usr/[a-z0-9/._-]*zorvan-wifi[a-z0-9/._-]*' |
    grep -v '^/usr/local/' | sed 's/\.$//' | sort -u); do
    if [[ ! -e $path ]]; then
        echo "zorvan-wifi names $path, which the package does not install" >&2
        exit 1
    fi
done
cli_closure=$(closure zorvan-wifi)
if grep -i qt <<<"$cli_closure"; then
    echo "zorvan-wifi pulls Qt" >&2
    exit 1
fi

apt-get install -y --no-install-recommends "$configurator_deb"
has_man_page zorvan-wifi-configurator
# The window program starts and keeps running until timeout ends it (status 124).
status=0
QT_QPA_PLATFORM=offscreen timeout 3 zorvan-wifi-configurator || status=$?
if ((status != 124)); then
    echo "zorvan-wifi-configurator ended with status $status instead of running" >&2
    exit 1
fi
configurator_closure=$(closure zorvan-wifi-configurator)

apt-get remove --purge -y zorvan-wifi-configurator zorvan-wifi
for path in /usr/bin/zorvan-wifi /usr/bin/zorvan-wifi-configurator \
    /usr/lib/udev/rules.d/70-zorvan-wifi.rules /usr/lib/udev/zorvan-wifi-hid-id \
    /usr/share/doc/zorvan-wifi; do
    if [[ -e $path ]]; then
        echo "$path is still there after removing the packages" >&2
        exit 1
    fi
done
if [[ $udev_run_existed == no && -e /run/udev ]]; then
    echo "installing the packages created /run/udev" >&2
    exit 1
fi

echo "== summary"
for deb in "$cli_deb" "$configurator_deb"; do
    printf '%s: %s bytes, installed %s KiB\n' "$(basename "$deb")" "$(stat -c %s "$deb")" \
        "$(dpkg-deb -f "$deb" Installed-Size)"
done
echo "zorvan-wifi pulls $(wc -l <<<"$cli_closure") packages, no Qt"
echo "zorvan-wifi-configurator pulls $(wc -l <<<"$configurator_closure") packages"
echo "package checks: passed"

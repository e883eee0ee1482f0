#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian source package and the two binary packages, zorvan-wifi and
# zorvan-wifi-configurator, through debian/ (dpkg-buildpackage -us -uc) from a copy of
# the files git tracks, as they are in the tree, so build folders and stray files stay
# out of the source package, and checks each binary package's files and control fields. Prints the
# path of the .changes, then those of the two .debs. scripts/package-check.sh lints and
# installs them.
#
# By default it builds on this machine, after `apt-get build-dep` of the tree. With
# --clean-root it builds in a fresh Debian 12 root (scripts/clean-root.sh), where only
# what debian/control's Build-Depends name is installed: that is how CI builds, so a
# missing build dependency fails there.
set -euo pipefail
cd "$(dirname "$0")/.."

clean_root=no
case ${1:-} in
    --clean-root) clean_root=yes ;;
    "") ;;
    *)
        echo "usage: $0 [--clean-root]" >&2
        exit 2
        ;;
esac

# dpkg-dev: dpkg-parsechangelog, dpkg-buildpackage.
scripts/install-deps.sh dpkg-dev >&2

build=${BUILD_DIR:-build-package}
mkdir -p "$build"
build=$(realpath "$build")
source_name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
# dpkg-buildpackage writes its results beside the source folder.
results=$build/debian-build
tree=$results/$source_name-$version
rm -rf "$results"
mkdir -p "$tree"
git ls-files -z --cached |
    while IFS= read -r -d '' file; do
        [[ -e $file ]] && printf '%s\0' "$file"
    done | xargs -0 cp --parents -a -t "$tree"

if [[ $clean_root == yes ]]; then
    scripts/clean-root.sh "$tree" >&2
else
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y --no-install-recommends "$tree" >&2
    (cd "$tree" && dpkg-buildpackage -us -uc -j2) >&2
fi

changes=$results/${source_name}_${version}_$arch.changes
cli_deb=$results/zorvan-wifi_${version}_$arch.deb
configurator_deb=$results/zorvan-wifi-configurator_${version}_$arch.deb

failures=0
fail() {
    echo "package.sh: $*" >&2
    failures=$((failures + 1))
}

for file in "$changes" "$cli_deb" "$configurator_deb"; do
    [[ -f $file ]] || fail "$file was not built"
done
((failures == 0)) || exit 1

# has_files DEB PATH...: every PATH is in DEB.
has_files() {
    local deb=$1 contents
    shift
    contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
    for path in "$@"; do
        grep -qx "./$path" <<<"$contents" || fail "$(basename "$deb") lacks /$path"
    done
}

has_files "$cli_deb" usr/bin/zorvan-wifi usr/lib/udev/rules.d/70-zorvan-wifi.rules \
    usr/lib/udev/zorvan-wifi-hid-id \
    usr/share/man/man1/zorvan-wifi.1.gz usr/share/bash-completion/completions/zorvan-wifi \
    usr/share/zsh/vendor-completions/_zorvan-wifi \
    usr/share/fish/vendor_completions.d/zorvan-wifi.fish \
    usr/share/doc/zorvan-wifi/copyright usr/share/doc/zorvan-wifi/changelog.gz \
    usr/share/doc/zorvan-wifi/cli.md.gz usr/share/doc/zorvan-wifi/examples/71-zorvan-wifi-group.rules
icons=(usr/share/icons/hicolor/scalable/apps/zorvan-wifi-configurator.svg)
for size in 16 22 24 32 48 64 128 256; do
    icons+=("usr/share/icons/hicolor/${size}x${size}/apps/zorvan-wifi-configurator.png")
done
has_files "$configurator_deb" usr/bin/zorvan-wifi-configurator \
    usr/share/applications/zorvan-wifi-configurator.desktop \
    usr/share/metainfo/example.zorvan.wifi_configurator.metainfo.xml "${icons[@]}" \
    usr/share/man/man1/zorvan-wifi-configurator.1.gz \
    usr/share/doc/zorvan-wifi-configurator/copyright \
    usr/share/doc/zorvan-wifi-configurator/changelog.gz \
    usr/share/lintian/overrides/zorvan-wifi-configurator

# The command-line tool must not pull Qt; the window program needs this very tool's rule.
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
[[ $cli_depends != *qt* ]] || fail "zorvan-wifi depends on Qt: $cli_depends"
configurator_depends=$(dpkg-deb -f "$configurator_deb" Depends)
[[ $configurator_depends == *"zorvan-wifi (= $version)"* ]] ||
    fail "zorvan-wifi-configurator does not depend on zorvan-wifi (= $version): $configurator_depends"

metainfo_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
    packaging/example.zorvan.wifi_configurator.metainfo.xml | head -n 1)
[[ $metainfo_version == "$version" ]] ||
    fail "newest release in the metainfo is $metainfo_version, the changelog's is $version"

((failures == 0)) || exit 1
for deb in "$cli_deb" "$configurator_deb"; do
    echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)" >&2
done
echo "$changes"
echo "$cli_deb"
echo "$configurator_deb"

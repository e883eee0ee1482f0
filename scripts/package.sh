#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the two Debian packages, zorvan-wifi and zorvan-wifi-configurator, from one
# Release build with Debian's hardening flags, and checks each one's files and control
# fields. Prints the paths of the two .debs. scripts/package-check.sh lints and installs them.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev: dpkg-buildflags, dpkg-shlibdeps (library dependencies), dpkg-parsechangelog.
scripts/install-deps.sh dpkg-dev >&2

build=${BUILD_DIR:-build-package}
# The flags Debian builds its packages with (fortify, stack protector, format checks,
# relro, bind-now, PIE), all of them; no -g, since the packaged binaries are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# The newest changelog entry dates the man pages, so a rebuild gives the same files.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
export SOURCE_DATE_EPOCH

# Release for NDEBUG; the optimisation level is dpkg-buildflags' one.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DZORVAN_WARNINGS_AS_ERRORS=ON -DZORVAN_BUILD_TESTS=OFF -DZORVAN_BUILD_BENCH=OFF \
    -DZORVAN_BUILD_MANPAGES=ON -DCMAKE_STRIP="$PWD/packaging/strip.sh" >&2
# Only what the packages hold: the demo, the previews and the fuzz replays are not shipped.
cmake --build "$build" -j2 --target zorvan-wifi zorvan-wifi-configurator zorvan-package-files >&2
rm -f "$build"/zorvan-wifi*.deb
(cd "$build" && cpack -G DEB) >&2

version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
cli_deb=$build/zorvan-wifi_${version}_$(dpkg --print-architecture).deb
configurator_deb=$build/zorvan-wifi-configurator_${version}_$(dpkg --print-architecture).deb

failures=0
fail() {
    echo "package.sh: $*" >&2
    failures=$((failures + 1))
}

for deb in "$cli_deb" "$configurator_deb"; do
    if [[ ! -f $deb ]]; then
        fail "$deb was not built (is the changelog's version $version the project's?)"
    fi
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
    usr/share/man/man1/zorvan-wifi.1.gz usr/share/bash-completion/completions/zorvan-wifi \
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
    usr/share/doc/zorvan-wifi-configurator/changelog.gz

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

for deb in "$cli_deb" "$configurator_deb"; do
    long_lines=$(dpkg-deb -f "$deb" Description | awk 'length > 80')
    [[ -z $long_lines ]] || fail "$(basename "$deb"): description lines over 80 columns: $long_lines"
    [[ $(dpkg-deb -f "$deb" Maintainer) =~ \<[^@\>]+@[^@\>]+\>$ ]] ||
        fail "$(basename "$deb"): the maintainer has no e-mail address"
done

((failures == 0)) || exit 1
for deb in "$cli_deb" "$configurator_deb"; do
    echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)" >&2
done
echo "$cli_deb"
echo "$configurator_deb"

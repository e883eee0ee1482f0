#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a Windows user downloads, from the mingw build of scripts/windows-test.sh: installs
# the programs with `cmake --install --strip` into a fresh tree, zips that tree, and makes
# an MSI of the same files with wixl. Prints the paths of the zip and the MSI.
# Sizes seen: with the tool alone the zip is 0.65 MB and the MSI 0.74 MB; with the
# window program 11.4 MB and 12.0 MB, 26 MB installed (Qt 22.8 MB, the C++ runtime
# 2.1 MB). Both take about 5 s from a finished build.
#   BUILD_DIR  the mingw build (default build-mingw)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh wixl zip >&2

build=${BUILD_DIR:-build-mingw}
windows=$build/packaging/windows
if [[ ! -f $windows/package-name ]]; then
    echo "windows-package.sh: $build holds no configured mingw build; run scripts/windows-test.sh" >&2
    exit 1
fi
name=$(<"$windows/package-name")
wxs=$(realpath "$windows/zorvan-wifi-configurator.wxs")
cmake --build "$build" -j2 --target zorvan-windows-programs >&2

# Made in a folder of its own, which replaces the last one only when both files are whole.
out=$build/windows-package
work=$(mktemp -d "$build/windows-package.XXXXXX")
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/$name" --strip >&2

(cd "$work" && zip -q -r -X "$name.zip" "$name")

# Every installed file goes into the component group the .wxs names; the window program has
# a component of its own there, for its Start-menu shortcut. wixl finds the files from the
# folder it runs in, and the icon beside the .wxs.
(cd "$work/$name" && find . -type f ! -path ./zorvan-wifi-configurator.exe | sed 's|^\./||' | sort) |
    wixl-heat -p '' --component-group InstalledFiles --directory-ref INSTALLDIR \
        --var var.SourceDir --win64 >"$work/files.wxs"
(cd "$work" && wixl --arch x64 -D SourceDir="$name" -D Win64=yes -o "$name.msi" "$wxs" files.wxs)

rm -rf "$out"
mv "$work" "$out"
trap - EXIT
echo "$out/$name.zip"
echo "$out/$name.msi"

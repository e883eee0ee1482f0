#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Qt for 64-bit Windows, built once per machine from Debian's own qt6-base
# source with the project's mingw-w64 toolchain, and kept in a cache outside
# any clone. The cache entry is keyed on the source version, the toolchain and
# the configure options, so a change to any of them builds a new one. A build
# happens in a temporary folder that is renamed only when it is complete.
# Prints the installed prefix as its last line. With --prepare it only
# fetches what a missing build needs (packages, the deb-src entry, the source,
# kept in the cache beside the builds) and prints nothing, so that the build
# itself can run beside other work without touching apt.
#
# Shared libraries: the window program and the demo share one copy of Qt
# (about 22 MB stripped) and the C++ runtime DLLs it loads. Debian's own moc,
# rcc and uic serve as host tools. Every third-party library is bundled.
# Built from nothing on the 2-core machine while other builds ran (load 5-7):
# 75 min wall, 69 CPU-minutes (52 user, 17 system), 66 MB installed.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD

# A deb-src entry for the mirror the machine already uses, in a file of our own.
sources=/etc/apt/sources.list.d/zorvan-deb-src.sources
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    # Either file format, wherever the machine keeps it; none found: Debian's own.
    mirror=$( (grep -rhoE --include='*.list' --include='*.sources' \
        'https?://[^ ]*debian\.org/debian/?' /etc/apt || true) | head -n1)
    $sudo tee "$sources" >/dev/null <<EOF
Types: deb-src
URIs: ${mirror:-http://deb.debian.org/debian}
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update >&2
fi
scripts/install-deps.sh dpkg-dev xz-utils g++-mingw-w64-x86-64-posix qt6-base-dev-tools >&2

# The same Qt as the Linux build.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=ON -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_pkg_config=OFF -DINPUT_openssl=no
    # Debian's tarball has no wintab, and mingw-w64 no wintab.h.
    -DFEATURE_tabletevent=OFF
    # Direct2D stays on for the DirectWrite font database the platform plugin
    # uses; its own platform plugin is not needed.
    -DFEATURE_direct2d1_1=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF -DFEATURE_system_libb2=OFF
)
toolchain_id=$(x86_64-w64-mingw32-g++-posix --version | head -n1)
key=$( { echo "$version"; echo "$toolchain_id"; sha256sum cmake/mingw-w64-x86_64.cmake | cut -d' ' -f1
         printf '%s\n' "${options[@]}"; } | sha256sum | cut -c1-16)
cache=${ZORVAN_QT_WINDOWS_CACHE:-/var/cache/zorvan/qt-windows}
prefix=$cache/qt-$version-$key
if [[ -f $prefix/lib/cmake/Qt6/Qt6Config.cmake ]]; then
    [[ ${1:-} == --prepare ]] || echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/building.XXXXXX")
trap 'rm -rf "$work"' EXIT
source_files=$cache/source-$version
if [[ ! -d $source_files ]]; then
    (cd "$work" && apt-get source --download-only "qt6-base=$version" >&2)
    mv "$work" "$source_files"
    work=$(mktemp -d "$cache/building.XXXXXX")
fi
[[ ${1:-} == --prepare ]] && exit 0

echo "Building Qt $version for Windows in $work (about 35 minutes on 2 cores)" >&2
started=$SECONDS
dpkg-source -x "$source_files"/qt6-base_*.dsc "$work/source" >&2
cmake -S "$work/source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$project/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$work/install" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${options[@]}" >&2
cmake --build "$work/build" -j"${ZORVAN_QT_JOBS:-2}" >&2
cmake --install "$work/build" --strip >&2
mv "$work/install" "$prefix"
echo "Qt for Windows built in $((SECONDS - started)) s: $prefix" >&2
echo "$prefix"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds everything for 64-bit Windows with mingw-w64: the core, the
# virtual devices, the command-line tool, the window program, the demo and
# every test, and runs the tests under wine64 through ctest. Installs what it
# needs on a fresh Debian 12 machine; Qt for Windows comes from the cache
# scripts/windows-qt.sh keeps, built there first when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 fonts-dejavu-core
scripts/test-locales.sh

build=${BUILD_DIR:-build-mingw}
mkdir -p "$build"
build=$(cd "$build" && pwd)
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

# GoogleTest from Debian's sources, built once with the same toolchain.
gtest=$build/googletest
if [[ ! -f $gtest/lib/cmake/GTest/GTestConfig.cmake ]]; then
    cmake -S /usr/src/googletest -B "$build/googletest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$gtest"
    cmake --build "$build/googletest-build" -j2
    cmake --install "$build/googletest-build"
fi

# nlohmann/json is headers only: Debian's, behind a package of our own, so
# the mingw build never sees the rest of the build machine's /usr/include.
json=$build/nlohmann-json
json_config=$json/share/cmake/nlohmann_json
if [[ ! -f $json_config/nlohmann_jsonConfig.cmake ]]; then
    mkdir -p "$json/include" "$json_config"
    ln -sfn /usr/include/nlohmann "$json/include/nlohmann"
    json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev | sed 's/-.*//')
    cat >"$json_config/nlohmann_jsonConfig.cmake" <<'CONFIG'
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
CONFIG
    cat >"$json_config/nlohmann_jsonConfigVersion.cmake" <<CONFIG
set(PACKAGE_VERSION $json_version)
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CONFIG
fi

qt=$(scripts/windows-qt.sh | tail -n 1)

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_WARNINGS_AS_ERRORS=ON -DZORVAN_BUILD_APP=ON \
    -DZORVAN_BUILD_BENCH=OFF \
    -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_FIND_ROOT_PATH="$gtest;$json;$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@"
cmake --build "$build" -j2
# scripts/windows-kernel-test.sh only needs the programs.
[[ ${ZORVAN_WINDOWS_TESTS:-run} == build-only ]] && exit 0

# A prefix of our own, made once (about 25 s); one wine server kept running
# for the whole ctest run, so each test program starts in well under a second.
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The Qt programs find Qt's DLLs and the C++ runtime's on the path.
source scripts/windows-runtime.sh "$qt"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
mkdir -p "$WINEPREFIX"
# Fails when a server already runs for this prefix, which serves as well.
"$wineserver" --persistent || true
trap '"$wineserver" --kill' EXIT
"$wine" wineboot --init
scripts/windows-test-prefix.sh
ctest --test-dir "$build" -j2 --output-on-failure

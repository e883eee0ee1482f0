#!/usr/bin/env bash
# Builds the Debian package (Release) of the configurator and the command-line tool, and checks
# that it holds both programs, the .desktop file, the icon and the udev rule. Prints the .deb's path.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# dpkg-shlibdeps, which works out the package's library dependencies.
if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed"; then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends dpkg-dev
fi

build=${BUILD_DIR:-build-package}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAN_WARNINGS_AS_ERRORS=ON \
    -DZORVAN_BUILD_TESTS=OFF -DZORVAN_BUILD_BENCH=OFF
cmake --build "$build" -j2
rm -f "$build"/zorvan-wifi-configurator_*.deb
(cd "$build" && cpack -G DEB)

debs=("$build"/zorvan-wifi-configurator_*.deb)
deb=${debs[0]}
contents=$(dpkg-deb -c "$deb")
missing=0
for path in ./usr/bin/zorvan-wifi-configurator ./usr/bin/zorvan-wifi \
    ./usr/share/applications/zorvan-wifi-configurator.desktop \
    ./usr/share/pixmaps/zorvan-wifi-configurator.png \
    ./usr/lib/udev/rules.d/70-zorvan-wifi.rules; do
    if ! grep -q " ${path}\$" <<<"$contents"; then
        echo "package.sh: $deb lacks $path" >&2
        missing=1
    fi
done
((missing == 0)) || exit 1
echo "Depends: $(dpkg-deb -f "$deb" Depends)" >&2
echo "$deb"

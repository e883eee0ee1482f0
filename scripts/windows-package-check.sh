#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI's Windows package stage: builds the zip and the MSI (scripts/windows-package.sh) from
# the mingw build, installs the MSI silently under wine in a fresh prefix as a Windows user
# would, checks that it installed the zip's files, the Start-menu shortcut and each program
# with its icon, manifest and version, runs the programs, uninstalls it, and checks that
# nothing is left in the install folder, the Start menu or the list of installed programs.
# About 35 s: 20 making the wine prefix, 20 running the window program; the MSI installs
# and uninstalls in about a second each.
#   BUILD_DIR  the mingw build (default build-mingw)
set -euo pipefail
cd "$(dirname "$0")/.."

# msiinfo reads the MSI, zipinfo the zip; wine and windres come with the mingw build.
scripts/install-deps.sh msitools unzip >&2

build=${BUILD_DIR:-build-mingw}
export BUILD_DIR=$build

echo "== build the zip and the MSI"
started=$SECONDS
built=$(scripts/windows-package.sh)
mapfile -t packages <<<"$built"
zip=$(realpath "${packages[0]}")
msi=$(realpath "${packages[1]}")
echo "built in $((SECONDS - started)) s"

fail() {
    echo "windows-package-check.sh: $*" >&2
    exit 1
}

# msi_property NAME: the value of NAME in the MSI's Property table.
msi_property() {
    msiinfo export "$msi" Property | tr -d '\r' | awk -F '\t' -v name="$1" '$1 == name { print $2 }'
}
version=$(msi_property ProductVersion)
product_code=$(msi_property ProductCode)
product=$(msi_property ProductName)

echo "== install the MSI silently"
export WINEPREFIX=$PWD/$build/windows-package-check/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Fails when a server already runs for this prefix, which serves as well.
"$wineserver" --persistent || true
trap '"$wineserver" --kill' EXIT
"$wine" wineboot --init
msi_path=$("$wine" winepath -w "$msi")
folder="$WINEPREFIX/drive_c/Program Files/$product"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"

started=$SECONDS
"$wine" msiexec /i "$msi_path" /qn
echo "installed in $((SECONDS - started)) s"

# The MSI installs exactly the files of the zip.
installed=$(cd "$folder" && find . -type f | sed 's|^\./||' | sort)
zipped=$(zipinfo -1 "$zip" | sed -n 's|^[^/]*/\(.*[^/]\)$|\1|p' | sort)
[[ $installed == "$zipped" ]] ||
    fail "the MSI and the zip differ: $(diff <(echo "$zipped") <(echo "$installed") || true)"
"$wine" reg query "$uninstall_key" >/dev/null || fail "$product is not in the installed programs"
# shortcuts: the Start-menu entries of the product in the prefix; wine puts a per-machine
# install's in the user's Start menu.
shortcuts() {
    find "$WINEPREFIX/drive_c" -path '*/Start Menu/*' -name "$product.lnk"
}
if [[ -f $folder/zorvan-wifi-configurator.exe ]]; then
    [[ -n $(shortcuts) ]] || fail "no Start-menu shortcut for the window program"
fi

echo "== resources of the programs"
# Every installed program carries the icon, the manifest and the project's version.
for program in "$folder"/*.exe; do
    resources=$(x86_64-w64-mingw32-windres -i "$program" -O rc)
    program=$(basename "$program")
    grep -q "FILEVERSION ${version//./, }\$" <<<"$resources" ||
        fail "$program has no version information for $version"
    grep -q '^"IDI_ICON1" 14 ' <<<"$resources" || fail "$program has no icon"
    grep -q 'activeCodePage' <<<"$resources" || fail "$program has no manifest of ours"
    echo "$program: version $version, icon, manifest"
done

echo "== run the installed programs"
tool="C:\\Program Files\\$product\\zorvan-wifi.exe"
tool_version=$("$wine" "$tool" --version | tr -d '\r')
[[ $tool_version == "zorvan-wifi $version" ]] || fail "zorvan-wifi --version printed: $tool_version"
listed=$("$wine" "$tool" list --all --virtual | tr -d '\r')
grep -q 'ZORVAN WiFi Module' <<<"$listed" || fail "zorvan-wifi list --all --virtual listed: $listed"
echo "$tool_version; list --all --virtual: $(grep -c 'ZORVAN WiFi Module' <<<"$listed") modules"
if [[ -f $folder/zorvan-wifi-configurator.exe ]]; then
    configurator_version=$(QT_QPA_PLATFORM=offscreen "$wine" \
        "C:\\Program Files\\$product\\zorvan-wifi-configurator.exe" --version | tr -d '\r')
    [[ $configurator_version == *"$version"* ]] ||
        fail "zorvan-wifi-configurator --version printed: $configurator_version"
    echo "$configurator_version"
    # Started on the Windows platform under Xvfb, it must still be running when timeout ends it
    # (status 124), having loaded from the install folder every DLL there and the platform and
    # style plugins. Running alone says little: Qt waits in a message box when a plugin is missing.
    status=0
    WINEDEBUG=+loaddll xvfb-run -a timeout 20 "$wine" \
        "C:\\Program Files\\$product\\zorvan-wifi-configurator.exe" 2>"$WINEPREFIX/loaddll.log" ||
        status=$?
    ((status == 124)) || fail "zorvan-wifi-configurator ended with status $status instead of running"
    loaded=$(sed -n 's|.*Loaded L"C:\\\\Program Files\\\\[^\\]*\\\\\(.*\)" at .*|\1|p' \
        "$WINEPREFIX/loaddll.log" | sed 's|\\\\|/|g' | sort)
    shipped=$(cd "$folder" && find . -name '*.dll' | sed 's|^\./||' | sort)
    needed=$(printf '%s\n' "$shipped" platforms/qwindows.dll styles/qwindowsvistastyle.dll | sort -u)
    missing=$(comm -13 <(echo "$loaded") <(echo "$needed"))
    [[ -z $missing ]] || fail "zorvan-wifi-configurator did not load, from its folder: $missing"
    echo "zorvan-wifi-configurator runs with the $(wc -l <<<"$shipped") DLLs it ships"
fi

echo "== uninstall"
started=$SECONDS
"$wine" msiexec /x "$msi_path" /qn
echo "uninstalled in $((SECONDS - started)) s"
[[ ! -e $folder ]] || fail "left behind: $(find "$folder")"
[[ -z $(shortcuts) ]] || fail "Start-menu shortcut left behind: $(shortcuts)"
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "$product is still in the installed programs"
fi

echo "== summary"
printf '%s: %s bytes\n' "$(basename "$zip")" "$(stat -c %s "$zip")" "$(basename "$msi")" \
    "$(stat -c %s "$msi")"
echo "Windows package checks: passed"

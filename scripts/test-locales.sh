#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Czech and English UTF-8 locales the code page tests run under,
# when missing. wine takes its system locale (and so the ANSI code page)
# from the Unix locale it starts under, and falls back to English when that
# locale does not exist; the Linux programs only read the locale's name.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh locales
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
for locale in cs_CZ en_US; do
    locale -a | grep -qx "$locale.utf8" || $sudo localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
done

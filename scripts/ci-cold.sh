#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs CI as a new machine would: .ci/run on a fresh clone of this checkout's
# HEAD, with every cache outside the clone pointed at an empty folder (the
# clean build root, Qt for Windows, the kernel rig). Debian's packages are the
# one thing it cannot take away. Run it whenever a stage, a cache or a
# dependency changes; the run's log ends with the time of each stage.
# Usage: ci-cold.sh [--keep]   (--keep leaves the clone and its caches behind)
set -euo pipefail
cd "$(dirname "$0")/.."

keep=false
[[ ${1:-} == --keep ]] && keep=true
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    echo "ci-cold.sh: uncommitted changes are not part of the run; it takes HEAD, $(git rev-parse --short HEAD)" >&2
fi

# Not under /tmp: the Qt build and the clean root need several GB.
work=$(mktemp -d /var/tmp/zorvan-ci-cold.XXXXXX)
$keep || trap 'rm -rf "$work"' EXIT
git clone --quiet --no-hardlinks . "$work/clone"
git -C "$work/clone" checkout --quiet --detach "$(git rev-parse HEAD)"

export ZORVAN_CLEAN_ROOT_CACHE=$work/caches/clean-root
export ZORVAN_QT_WINDOWS_CACHE=$work/caches/qt-windows
export ZORVAN_KERNEL_RIG_CACHE=$work/caches/kernel-rig
mkdir -p "$ZORVAN_CLEAN_ROOT_CACHE" "$ZORVAN_QT_WINDOWS_CACHE" "$ZORVAN_KERNEL_RIG_CACHE"

# The log outlives the run's folder.
log=/var/tmp/zorvan-ci-cold.$(date +%Y%m%d-%H%M%S).log
echo "ci-cold.sh: $work/clone at $(git rev-parse --short HEAD), caches in $work/caches; log in $log" >&2
status=0
bash "$work/clone/.ci/run" 2>&1 | tee "$log" || status=$?
$keep && echo "ci-cold.sh: kept $work" >&2
exit "$status"

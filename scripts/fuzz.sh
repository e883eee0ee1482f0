#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for a fixed time (seconds, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORVAN_BUILD_FUZZ=ON -DZORVAN_SANITIZE=address,undefined \
    -DZORVAN_BUILD_APP=OFF -DZORVAN_BUILD_TESTS=OFF -DZORVAN_BUILD_BENCH=OFF
cmake --build build-fuzz -j2
for target in text_fuzzer find_frame_fuzzer configuration_fuzzer report_descriptor_fuzzer \
              import_file_fuzzer table_file_fuzzer exchange_trace_fuzzer argument_parser_fuzzer; do
    work=$(mktemp -d)
    echo "== $target for ${seconds}s"
    build-fuzz/fuzz/$target -max_total_time="$seconds" "$work" "fuzz/corpus/${target%_fuzzer}"
    rm -rf "$work"
done

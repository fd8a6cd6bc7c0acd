#!/usr/bin/env bash
# Build everything and run our tests (unit tests and end-to-end runs) as CI
# does: the full default runs (label full) and benchmarks (label bench) are
# left to `ctest -L full` and `ctest -L bench`.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
cd build
ctest --output-on-failure -j"$jobs" --timeout 600 -LE '^(full|bench)$'

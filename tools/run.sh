#!/usr/bin/env bash
# Build vektest and libvek, then run the whole suite in batch mode.
# Extra arguments are passed to vektest (e.g. -f vekAddS).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKTEST_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vektest
cd build/bin
./vektest -B "" -m -s vektest.sum "$@"

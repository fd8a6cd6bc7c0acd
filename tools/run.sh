#!/usr/bin/env bash
# Build vektest and libvek, then run the suite in batch mode from build/bin.
#
# Without arguments every registered test runs, in two vektest calls that
# share vektest.sum:
#  1. the timing tests under a short profile (automatic data off, two calls
#     a case on every default layout, the smallest cross-correlation
#     template), one row a timed case in vektest.csv;
#  2. every other test at its defaults, appended to the same .sum.
# The profile's symbols are read by some other tests too (autoData by the
# arithmetic tests, templateSize by the cross-correlation demonstration),
# which is why it goes to the timing call alone.
#
# With arguments, one vektest call with exactly those arguments and no
# profile: `-f vekAddS` runs one function's tests, `-c Timing` is the full
# timing measurement at its adaptive defaults (hours).
#
# VEKTEST_RUN_PRINT=1 prints the vektest command lines instead of building
# and running them.
set -euo pipefail
cd "$(dirname "$0")/.."

timing_profile="autoData=n;customLoops=yes;nLoops=1;cacheLineOffset=3;templateSize=16x16"
batch=(-B "" -m -s vektest.sum)

run_vektest() {
    if [ "${VEKTEST_RUN_PRINT:-}" = 1 ]; then
        printf '%q ' ./vektest "$@"
        echo
    else
        ./vektest "$@"
    fi
}

if [ "${VEKTEST_RUN_PRINT:-}" != 1 ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKTEST_BUILD_TESTS=OFF >/dev/null
    cmake --build build -j"$(nproc)" --target vektest
    cd build/bin
fi

if [ $# -gt 0 ]; then
    run_vektest "${batch[@]}" "$@"
else
    run_vektest "${batch[@]}" -C vektest.csv -c Timing -D "$timing_profile"
    run_vektest "${batch[@]}" -a -x Timing
fi

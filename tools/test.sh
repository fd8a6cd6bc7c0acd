#!/usr/bin/env bash
# Build everything and run our tests (unit tests and end-to-end runs) as CI
# does: the full default runs (label full) and benchmarks (label bench) are
# left to `ctest -L full` and `ctest -L bench`.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Ninja where it is installed (a build directory keeps the generator it was
# made with).
generator_for() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    echo "-GNinja"
  fi
}

# Everything, then every test CI runs; the benchmark and the programs that
# only the full runs use, which CI does not run, are not built. Line tables
# are all the debug information a CI failure needs. The tests' build has a
# directory of its own, build-tests/: tools/run.sh builds vektest alone, with
# other settings, in build/, and a shared directory would make each command
# compile everything again after the other.
build=build-tests
cmake -S . -B "$build" $(generator_for "$build") -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEKTEST_BUILD_TESTS=ON -DVEKTEST_BENCH=OFF -DVEKTEST_FULL_ONLY_PROGRAMS=OFF \
  -DVEKTEST_DEBUG_INFO=-g1 >/dev/null
cmake --build "$build" -j"$jobs"
cd "$build"
# Three times as many tests at a time as there are processors: every vektest
# run first measures the processor's clock over a second in which it sleeps,
# and the tests of windows and timed boxes wait on their timers; a waiting
# test leaves its processor to another. On 2 processors of a machine busy
# with other work, 6 at a time took a sixth less time than 4 (and 8 no less
# than 6); on a quiet machine 6 take as long as 4.
#
# Each failing test's output is printed as it ends, among thousands of
# lines; its failure lines are printed once more at the very end, where a
# log cut to its tail still shows them.
status=0
ctest --output-on-failure -j"$((3 * jobs))" --timeout 600 -LE '^(full|bench)$' || status=$?
if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
  echo "What the failing tests reported (Testing/Temporary/LastTest.log):"
  awk '/^[0-9]+\/[0-9]+ Testing: /   { name = $3; n = 0; after = 0; delete keep; next }
       after > 0 { after--; if (n < 16) keep[++n] = $0; next }
       /(Failure|FAILED|Sanitizer|runtime error|Timeout|FAIL|[Ee]rror)/ {
         if (n < 16) keep[++n] = $0; if (/Failure$/) after = 3 }
       /^Test Failed|^Test time.*Timeout|^Test Timeout/ || (/^Test / && !/^Test Passed/ && !/^Test time/) {
         print "* " name; for (k = 1; k <= n; k++) print "  " keep[k] }' \
    Testing/Temporary/LastTest.log | tail -n 80
fi
exit "$status"

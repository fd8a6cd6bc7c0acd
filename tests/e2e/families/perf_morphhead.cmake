# The morphology timing tables take the unit of their head from the
# iteration count of the run's most recent case: before any case it is 0,
# so with every count 1 the first test's head says "px*ch*itr" and the
# second's, after the first test's cases, "px*ch".
add_test(NAME e2e_perf_morph_head
         COMMAND bash -c [=[
rm -f e2e_perf_morph_head.sum e2e_perf_morph_head.out
./vektest -B "" -m -s e2e_perf_morph_head.sum -c Timing -f vekErode -f vekDilate \
  -D autoData=n -D customLoops=yes -D nLoops=1 -D nIterations=1 -D size=64x64 \
  </dev/null >e2e_perf_morph_head.out 2>&1
heads=$(grep -a 'TABLE UNITS:' e2e_perf_morph_head.out | sed 's/^ *//; s/ *$//' | tr -s ' ' | tr '\n' '|')
ok=$(grep -ac '^║<R>esult    : .* OK ║$' e2e_perf_morph_head.sum)
echo "heads=$heads ok=$ok"
[ "$heads" = "TABLE UNITS: sec cl/(px*ch*itr)|TABLE UNITS: sec cl/(px*ch)|" ] && [ "$ok" = 2 ]
]=]
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

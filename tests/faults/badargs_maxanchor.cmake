# A vekMaxFilter that takes an anchor equal to the kernel side fails every
# one of the six maximum-filter variants of the bad-argument tests.
vektest_fault(fault_badargs_maxanchor fault)
add_test(NAME fault_badargs_maxanchor_all
         COMMAND ${VEKTEST_ENV_PROGRAM} ${fault_ENV} bash -c [=[
LD_PRELOAD="$1" ./vektest -B "" -m -s fault_badargs_maxanchor.sum -c BadArgs -S cnbnlf \
  -f vekMaxFilter </dev/null >fault_badargs_maxanchor.out 2>&1
fail=$(grep -a '^║<R>esult    : ' fault_badargs_maxanchor.sum | grep -c 'FAIL')
echo "fail=$fail"
[ "$fail" = 6 ]
]=] maxanchor ${fault}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

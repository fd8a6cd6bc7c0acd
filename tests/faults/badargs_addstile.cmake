# A vekAddS that lets a tiled image without a tile callback pass fails its
# bad-argument test, and the short listing shows exactly the two missed
# checks, one per image.
vektest_fault(fault_badargs_addstile fault)
add_test(NAME fault_badargs_addstile_blocks
         COMMAND ${VEKTEST_ENV_PROGRAM} ${fault_ENV} bash -c [=[
LD_PRELOAD="$1" ./vektest -B "" -m -s fault_badargs_addstile.sum -c BadArgs -T cdbAddS \
  </dev/null >fault_badargs_addstile.out 2>&1
blocks=$(grep -ac 'Bad args: ' fault_badargs_addstile.sum)
src=$(grep -ac 'Bad args: srcImage->tileInfo->callBack  = (nil)' fault_badargs_addstile.sum)
dst=$(grep -ac 'Bad args: dstImage->tileInfo->callBack  = (nil)' fault_badargs_addstile.sum)
fail=$(grep -a '^║<R>esult    : ' fault_badargs_addstile.sum | grep -c 'FAIL')
echo "blocks=$blocks src=$src dst=$dst fail=$fail"
[ "$blocks" = 2 ] && [ "$src" = 1 ] && [ "$dst" = 1 ] && [ "$fail" = 1 ]
]=] addstile ${fault}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

# The bad-argument tests of the norm, the moments, the 2-D FFTs, the
# comparisons and the wavelet functions.  They have no data sets, so CI
# runs them whole.
vektest_e2e(NAME badargs_norm COUNT 1 ARGS -c BadArgs -S cjbnorm)
vektest_e2e(NAME badargs_momen COUNT 5 ARGS -c BadArgs -S cjbmomen)
vektest_e2e(NAME badargs_fft2d COUNT 2 ARGS -c BadArgs -S cjbfft2d)
vektest_e2e(NAME badargs_cmp COUNT 5 ARGS -c BadArgs -S cjbcmp)
vektest_e2e(NAME badargs_cmps COUNT 7 ARGS -c BadArgs -S cjbcmps)
vektest_e2e(NAME badargs_wt COUNT 7 ARGS -c BadArgs -S cbbwt)
# "&tstSilentMode" Y lists every case of the twenty tests that run the
# engine, the 8s depth as a signed decimal.
vektest_e2e(NAME badargs_statistics_listing COUNT 20 ARGS -D "tstSilentMode=Y" -c BadArgs
            -T cjbNorm -T cjbMoments -T cjbSMoment -T cjbNSMoment -T cjbCMoment -T cjbNCMoment
            -T cjbRealFft2D -T cjbCcsFft2D -T cjbGreater -T cjbLess -T cjbEqual -T cjbEqualFPEps
            -T cjbMinMaxFP -T cjbGreaterS -T cjbLessS -T cjbEqualS -T cjbGreaterSFP -T cjbLessSFP
            -T cjbEqualSFP -T cjbEqualSFPEps
            EXPECT_TEXT "          srcImageB->depth = -2147483640")

# The whole class: the 140 records of the bad-argument files (the two tests
# of cqbcsep2 twice) and the DCT file's own bad-argument test.
vektest_e2e(NAME badargs_class COUNT 141 ARGS -c BadArgs)

# Every bad wavelet case prints its " is registered" line (the kernel
# set-up's bad parameters "is registered "), every run of valid parameters
# its "is not registered error" line, and no case its fail line.
add_test(NAME e2e_badargs_wt_lines
         COMMAND bash -c [=[
./vektest -B "" -m -s e2e_badargs_wt_lines.sum -c BadArgs -S cbbwt \
  </dev/null >e2e_badargs_wt_lines.out 2>&1 || exit 1
out=e2e_badargs_wt_lines.out
bad=$(grep -ac 'is registered *$' $out)
good=$(grep -ac 'is not registered error$' $out)
failed=$(grep -ac -e 'is not registered *$' -e 'is registered error$' $out)
echo "bad=$bad good=$good failed=$failed"
[ "$bad" = 155 ] && [ "$good" = 5 ] && [ "$failed" = 0 ]
]=] wtlines
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

# A vekSpatialMoment that checks each order but not their sum fails its
# test on (2, 2); the other moment tests stay OK against it.
vektest_e2e(NAME badargs_smomsum COUNT 1 ARGS -c BadArgs -f vekSpatialMoment
            PRELOAD fault_badargs_smomsum EXPECT_FAIL)
vektest_e2e(NAME badargs_smomsum_others COUNT 4 ARGS -c BadArgs -T cjbMoments -T cjbNSMoment
            -T cjbCMoment -T cjbNCMoment PRELOAD fault_badargs_smomsum)

# A vekWtInit that refuses daublet order 10 fails the kernel set-up test
# with one line for the whole run of daublet orders: the one bad-argument
# test that judges acceptance.
vektest_fault(fault_badargs_wtdaub10 fault)
add_test(NAME e2e_badargs_wtdaub10
         COMMAND ${VEKTEST_ENV_PROGRAM} ${fault_ENV} bash -c [=[
LD_PRELOAD="$1" ./vektest -B "" -m -s e2e_badargs_wtdaub10.sum -c BadArgs -T WtInitBadArgs \
  </dev/null >e2e_badargs_wtdaub10.out 2>&1 || exit 1
out=e2e_badargs_wtdaub10.out
failed=$(grep -a -e 'is not registered *$' -e 'is registered error$' $out)
echo "fail lines: $failed"
fail=$(grep -a '^║<R>esult    : ' e2e_badargs_wtdaub10.sum | grep -c 'FAIL')
[ "$failed" = " good par1:(wtType==DAUBLET)&&(par1==[1;10])is registered error" ] && [ "$fail" = 1 ]
]=] wtdaub10 ${fault}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

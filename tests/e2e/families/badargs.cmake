# The bad-argument tests: the engine's header checks and each test's own
# cases, all refused by libvek.  They have no data sets, so CI runs them
# whole.  "&tstSilentMode" Y lists every case with its entry and exit lines.
vektest_e2e(NAME badargs_arith COUNT 11 ARGS -c BadArgs -S cdbarith)
vektest_e2e(NAME badargs_logic COUNT 9 ARGS -c BadArgs -S cdblogic)
vektest_e2e(NAME badargs_abs COUNT 1 ARGS -c BadArgs -S cjbabs)

# The 21 arithmetic and logic tests but vekAdd's (cdbRShiftsS names both
# shift tests).
set(BADARGS_ARITH_OTHERS
    -T cdbAddS -T cdbSubtractS -T cdbMultiplyS -T cdbSquare -T cdbSubtract -T cdbMultiply
    -T cdbAddSFP -T cdbSubtractSFP -T cdbMultiplySFP -T cdbMpyRCPack2D -T cdbAndS -T cdbOrS
    -T cdbXorS -T cdbRShiftsS -T cdbAnd -T cdbOr -T cdbXor -T cdbNot -T cjbAbs)
vektest_e2e(NAME badargs_arith_listing COUNT 21 ARGS -D "tstSilentMode=Y" -c BadArgs
            ${BADARGS_ARITH_OTHERS} -T cdbAdd
            EXPECT_TEXT "On entry: srcImageA->depth = 8")
vektest_e2e(NAME badargs_shift_bodyname COUNT 2 ARGS -c BadArgs -T cdbRShiftsS)

# A vekAdd that lets unequal depths pass fails its own test and no other; a
# vekAddS that lets a tiled image without a callback pass fails its test
# (tests/faults/badargs_addstile.cmake checks its short listing).
vektest_e2e(NAME badargs_adddepth COUNT 1 ARGS -c BadArgs -T cdbAdd
            PRELOAD fault_badargs_adddepth EXPECT_FAIL)
vektest_e2e(NAME badargs_adddepth_others COUNT 20 ARGS -c BadArgs ${BADARGS_ARITH_OTHERS}
            PRELOAD fault_badargs_adddepth)
vektest_e2e(NAME badargs_addstile COUNT 1 ARGS -c BadArgs -T cdbAddS
            PRELOAD fault_badargs_addstile EXPECT_FAIL)

# A walker that never compares data orders (each image still checked alone,
# every other check the function's own) fails every test whose order case
# reaches the walker's check, and no other test of the class: the cases
# lay the header they switch out for its new order, so nothing but the
# orders disagrees.
set(BADARGS_WALKORDER_FAILS vekAddSFP vekSubtractSFP vekMultiplySFP vekAbs vekErode
    vekThreshold vekReduceBits vekCopy vekExchange vekScale vekScaleFP)
vektest_e2e(NAME badargs_walkorder COUNT 141 ARGS -c BadArgs
            PRELOAD fault_badargs_walkorder EXPECT_FAILS ${BADARGS_WALKORDER_FAILS})

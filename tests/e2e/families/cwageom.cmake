# The warp-geometry tests: the rotation shift, the coordinate mappings and
# their ROI forms, and the interpolation formulas (a few seconds in all).
vektest_e2e(NAME cwageom COUNT 12 ARGS -S cwageom -T tstGetRotateShift -T "*Bound" -T "*Quad"
            -T "*Transform" -T tstInterpolate -T tstCmpQuadBoundTransformROI)

# A rotation shift that overwrites the shifts handed in, and perspective
# coefficients doubled (not scaled to c22 = 1), each fail their test.  Print
# mode S keeps the report of every failed trial off the output.
vektest_e2e(NAME cwageom_rotateshift COUNT 1 ARGS -D tstPrintMode=S -T tstGetRotateShift
            PRELOAD fault_geom_rotateshift EXPECT_FAIL)
vektest_e2e(NAME cwageom_coefdoubled COUNT 1 ARGS -D tstPrintMode=S
            -T tstCmpAffinePerspectiveTransform PRELOAD fault_geom_coefdoubled EXPECT_FAIL)

# A bound of NaN fails the comparison like any other difference.
vektest_e2e(NAME cwageom_nanbound COUNT 1 ARGS -D tstPrintMode=S -T tstCmpAffineBilinearBound
            PRELOAD fault_geom_nanbound EXPECT_FAIL)

# A rotation shift that reads through a null pointer: the test prints the two
# exception lines on the standard output, ends FAIL naming the exception,
# and the next selected test still runs and passes.
if(VEKTEST_SANITIZE)
  vektest_sanitizer_skip(NAME cwageom_exception
                         REASON "the rotation shift reads through a null pointer on purpose, which the sanitizers report before the suite's guard")
else()
vektest_fault(fault_geom_rotatecrash fault)
add_test(NAME e2e_cwageom_exception
         COMMAND ${VEKTEST_ENV_PROGRAM} ${fault_ENV} bash -c "
bash \"$1\" cwageom_exception 2 fail \"$2\" yes -- -T tstGetRotateShift -T tstInterpolate || exit 1
out=e2e_cwageom_exception.out sum=e2e_cwageom_exception.sum
grep -qx ' Error Inside.' $out || { echo 'no \"Error Inside.\" line'; exit 1; }
grep -qx ' There was the exception \"Access violation\"' $out || { echo 'no exception line'; exit 1; }
grep -a '<R>esult' $sum | head -1 | grep -q 'vekGetRotateShift caused exception: Access violation *FAIL' || { echo 'no exception result'; exit 1; }
grep -a '<R>esult' $sum | sed -n 2p | grep -q 'Test OK *OK' || { echo 'the next test did not pass'; exit 1; }
echo 'e2e cwageom_exception: the frame caught it'
" _ ${VEKTEST_E2E_CHECK} ${fault}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(e2e_cwageom_exception PROPERTIES TIMEOUT 300)
endif()

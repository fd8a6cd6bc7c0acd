# The maximum, minimum and median filters with mask images: masks on the
# source, the destination and both, with and without mask ROIs, and the same
# around image ROIs (all 36 in about 20 s, label full); in CI on images of
# 2 to 6 elements a side in place of 2 to 10.
vektest_e2e(NAME cnanlfm COUNT 36 ARGS -S cnanlfm LABELS full)
vektest_e2e(NAME cnanlfm_short COUNT 36 ARGS -S cnanlfm -D "wmax=6" -D "hmax=6")
# A width bound below its least value from a definition is refused a few
# times, then every test ends without a result box instead of asking forever.
vektest_e2e(NAME cnanlfm_wmin1 COUNT 0 ARGS -S cnanlfm -D "wmin=1"
            EXPECT_TEXT "wmin keeps getting a value it cannot use")
# A maximum filter that reads the source's mask at the source ROI's offsets
# instead of from the mask's origin fails the first case of the ROI test.
vektest_e2e(NAME cnanlfm_srcmaskatroi COUNT 1 ARGS -T "t_allfilter_maskRoi(0)"
            PRELOAD fault_nlf_srcmaskatroi EXPECT_FAIL
            EXPECT_TEXT "error for src - mask, dst - nomask")
# A maximum filter that ignores a mask's own ROI writes beyond the window:
# the masked test fails in a case with mask ROIs. The data are drawn from
# the clock, so the first case that shows it has the source's mask ROI or
# the destination's.
vektest_e2e(NAME cnanlfm_maskroiignored COUNT 1 ARGS -T "t_allfilter_mask(0)"
            PRELOAD fault_nlf_maskroiignored EXPECT_FAIL EXPECT_TEXT "mskROI:xOffset=")
# Images the library cannot give data end each test as lack of memory does,
# naming the size, instead of writing through a missing image.  (The result
# message ends in a line break, so the box's FAIL stands on a line of its
# own.)
vektest_fault(fault_image_noalloc fault)
foreach(body mask maskRoi)
  add_test(NAME says_cnanlfm_${body}_noalloc
           COMMAND ${VEKTEST_ENV_PROGRAM} ${fault_ENV} bash -c
                   "export LD_PRELOAD=\"$1\"; exec ./vektest -B '' -m -s \"$2.sum\" -T \"$3\" </dev/null 2>&1"
                   vektest ${fault} says_cnanlfm_${body}_noalloc
                   "t_allfilter_${body}(1)"
           WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
  set_tests_properties(says_cnanlfm_${body}_noalloc PROPERTIES TIMEOUT 60
                       PASS_REGULAR_EXPRESSION "no memory for nChannel= 1,width=  2,height=  2\n +FAIL")
endforeach()

# The maximum, minimum and median filters with mask images: masks on the
# source, the destination and both, with and without mask ROIs, and the same
# around image ROIs (all 36 in about 20 s).
vektest_e2e(NAME cnanlfm COUNT 36 ARGS -S cnanlfm)
# A maximum filter that reads the source's mask at the source ROI's offsets
# instead of from the mask's origin fails the first case of the ROI test.
vektest_e2e(NAME cnanlfm_srcmaskatroi COUNT 1 ARGS -T "t_allfilter_maskRoi(0)"
            PRELOAD fault_nlf_srcmaskatroi EXPECT_FAIL
            EXPECT_TEXT "error for src - mask, dst - nomask")
# A maximum filter that ignores a mask's own ROI writes beyond the window:
# the masked test fails in its case with mask ROIs at the given offsets.
vektest_e2e(NAME cnanlfm_maskroiignored COUNT 1 ARGS -T "t_allfilter_mask(0)"
            PRELOAD fault_nlf_maskroiignored EXPECT_FAIL EXPECT_TEXT "srcmskROI:xOffset= 1")

# The statistics tests against libvek's norm, moments and normalized
# cross-correlation.  The norm test also runs with random sizes (ROIs past
# or outside the images) and the moments with the dialogue's 16 x 16
# defaults.  Moments counted from the ROI's corner fail the spatial
# moments; a correlation window that starts at the position instead of
# being centred on it fails the cross-correlation.
vektest_e2e(NAME statist_norm COUNT 1 ARGS -S ceanorm)
vektest_e2e(NAME statist_norm_random COUNT 1 ARGS -D "Random_Param=Y" -S ceanorm)
vektest_e2e(NAME statist_moments COUNT 4 ARGS -S ceamomen)
vektest_e2e(NAME statist_moments_typed COUNT 4 ARGS -D "Random_Param=N" -S ceamomen)
vektest_e2e(NAME statist_crosscorr COUNT 1 ARGS -S ceacrcor)
vektest_e2e(NAME statist_roimoment COUNT 1 ARGS -T "t_Moments(0)" -S ceamomen
            PRELOAD fault_stat_roimoment EXPECT_FAIL)
vektest_e2e(NAME statist_nccwindow COUNT 1 ARGS -S ceacrcor PRELOAD fault_stat_nccwindow
            EXPECT_FAIL)
# The print-outs of norms and differences of two different images, shown
# and never judged.
vektest_e2e(NAME statist_norm_print COUNT 1 ARGS -D "Print_Param=Y" -S ceanorm
            EXPECT_TEXT "L2_relative error")
# A dialogue configuration whose source and destination work on different
# channel counts (a channel of interest on the source's ROI only) is a
# parameter error, not a run with an undefined channel count.
vektest_says(NAME statist_crosscorr_channels TEXT "Input parameters error"
             ARGS -B "" -m -D "IniRand=0" -D nChan=3 -D rois=Y -D coi=Y -S ceacrcor)

# The DIB translation and conversion tests against libvek's DIB functions,
# at the default 10 x 10 and at 17 x 5 (odd widths: partial bytes and
# nibbles).  The pictures come from the clock, so each run draws others.
vektest_e2e(NAME cvadib COUNT 3 ARGS -S cvadib)
vektest_e2e(NAME cvadib_17x5 COUNT 3 ARGS -D "Width=17" -D "Height=5" -S cvadib)
# A grey value rounded on the way from a DIB, and median-cut entries that
# are rounded means, each fail their test.
vektest_e2e(NAME cvadib_greyround COUNT 1 ARGS -T CvTstConvertFromDIB
            PRELOAD fault_dib_greyround EXPECT_FAIL)
vektest_e2e(NAME cvadib_medcutround COUNT 1 ARGS -T CvTstConvertToDIB
            PRELOAD fault_dib_medcutround EXPECT_FAIL)

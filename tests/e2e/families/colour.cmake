# The colour-model tests: the 15 comparisons of the library's conversions
# with the suite's references and the 6 round trips on plain and tiled
# images (about 10 s in all).
vektest_e2e(NAME colour COUNT 21
            ARGS -T tvekColor_Conversion -T tvekColor_Algorithm -T tvekColor_Algorithm_Spec)
# A 16u RGB-to-XYZ whose Z wraps (the white bar's 65777 becomes 241) fails
# the comparison with the reference.
vektest_e2e(NAME colour_xyzwrap16 COUNT 1 ARGS -T tvekColor_Algorithm -f vekRGB2XYZ
            PRELOAD fault_colour_xyzwrap16 EXPECT_FAIL)
# An RGB-to-YCrCb that skips the partial tiles of a tiled source leaves the
# intermediate's edges at zero in the "tn" and "tt" passes of the round trip.
vektest_e2e(NAME colour_ycrcbedge COUNT 1 ARGS -T tvekColor_Conversion -f vekRGB2YCrCb
            PRELOAD fault_colour_ycrcbedge EXPECT_FAIL)

# Depth conversion and scaling: vekConvert over chains, saturation and tiles,
# vekScale exact for every pair of integer depths, vekScaleFP over its
# layout table (random mode, seeded with the time).
vektest_e2e(NAME cvrt COUNT 3 ARGS -T CoaTstConvert -T t_Scale -T t_ScaleFP)
# The typed defaults: t_Scale's 15 x 14 and 13 x 12 images with ROIs, and
# t_ScaleFP's branch 0 on an 11 x 10 source into a 9 x 7 destination.
vektest_e2e(NAME cvrt_scale_typed COUNT 1 ARGS -D Random_Param=N -T t_Scale)
vektest_e2e(NAME cvrt_scalefp_typed COUNT 1 ARGS -D IniRand=0 -T t_ScaleFP)
# A 16u-to-16s conversion that wraps fails the saturation block; a 32f-to-byte
# scaling that keeps the low byte of values outside the range fails the
# branches into 8u and 8s; a vekScale that leaves a tiled destination as it
# was fails the tiled-destination comparison, which starts from zeros.
vektest_e2e(NAME cvrt_wrap16s COUNT 1 ARGS -T CoaTstConvert
            PRELOAD fault_convert_wrap16s EXPECT_FAIL)
vektest_e2e(NAME cvrt_scalefp_lowbyte COUNT 1 ARGS -T t_ScaleFP
            PRELOAD fault_scalefp_lowbyte EXPECT_FAIL)
vektest_e2e(NAME cvrt_scale_tiledst COUNT 1 ARGS -T t_Scale
            PRELOAD fault_scale_tiledst EXPECT_FAIL)
# Going on after the mismatch ("Y") runs the tiled blocks too, and the test
# still ends with "error".
vektest_e2e(NAME cvrt_wrap16s_goon COUNT 1 ARGS -D Continuation=Y -T CoaTstConvert
            PRELOAD fault_convert_wrap16s EXPECT_FAIL)

# The decimate test against libvek's decimation, and the 32F resize test.
# CI runs the decimate test through a short profile (both passes, every
# interpolation, depth, channel layout, order and tiling; smaller sizes and
# fewer tiles) and the ROI pass alone on small sizes; the default run and the
# run of everything at the default sizes carry the label full.
set(DECIM_SMALL -D srcWidth_MinMaxStep=16,64,16 -D dstWidth_MinMaxStep=16,64,16)
vektest_e2e(NAME decimate_short COUNT 1 EXPECT_TEXT "MaxError = "
            ARGS -D _roi=n,y -D nChannels=1,3,a4 -D srcWidth_MinMaxStep=16,80,16
                 -D dstWidth_MinMaxStep=16,80,16 -D tileWidth_MinMaxStep=16,48,16 -S cmadecim)
vektest_e2e(NAME decimate_roi COUNT 1 EXPECT_TEXT "MaxError = "
            ARGS -D _roi=y ${DECIM_SMALL} -S cmadecim)
vektest_e2e(NAME decimate COUNT 1 EXPECT_TEXT "MaxError = " ARGS -S cmadecim LABELS full)
vektest_e2e(NAME decimate_all COUNT 1 ARGS -D _roi=n,y -D nChannels=1,3,a4 -S cmadecim
            LABELS full)
vektest_e2e(NAME resize32f COUNT 1 EXPECT_TEXT "Test OK" ARGS -S ctaresf)
# A decimation that refuses a ROI reaching past its image, in place of
# clipping it, fails the ROI pass; a resize that clamps 32f results to
# [0, 1] fails the 32F resize test (printing nothing, mode S).
vektest_e2e(NAME decimate_roipast COUNT 1 PRELOAD fault_decimate_roipast EXPECT_FAIL
            ARGS -D _roi=y ${DECIM_SMALL} -S cmadecim)
vektest_e2e(NAME resize32f_clamp COUNT 1 PRELOAD fault_resize_clamp32f EXPECT_FAIL
            ARGS -D tstPrintMode=S -S ctaresf)

# Decimate and resize on tiles and ROIs, judged by the background check.
vektest_e2e(NAME scaletile COUNT 3 EXPECT_TEXT "nTests = 60" ARGS -T caadecim,caaresiz)
# A decimation that writes one column more than its output spoils the
# background; a nearest resize that maps X * xSrc / xDst and reads 0 past
# the last column breaks the enlarged ramp.
vektest_e2e(NAME scaletile_widecol COUNT 1 PRELOAD fault_decimate_widecol EXPECT_FAIL
            EXPECT_TEXT "You have spoiled a background." ARGS -T caadecim)
vektest_e2e(NAME scaletile_nnpast COUNT 1 PRELOAD fault_resize_nnpast EXPECT_FAIL
            EXPECT_TEXT "Resize FAIL" ARGS -T "caaresiz(zoom)")
# A step out of its range given with -D is never asked forever: the body
# gives up undefined (no result box).
vektest_e2e(NAME scaletile_badstep COUNT 0 EXPECT_TEXT "step keeps getting a value it cannot use" ARGS -D step=40 -T caadecim)

# The morphology tests against libvek.  The reference test (cdamorf) judges
# exactly; a random run draws one border mode, so each mode also runs with
# the typed parameters, and the constant border once with a 16-bit constant.
vektest_e2e(NAME morf_ref COUNT 2 ARGS -S cdamorf)
foreach(bm 1 2 3 4)
  vektest_e2e(NAME morf_ref_bm${bm} COUNT 2 ARGS -D Random_Param=N -D bm=${bm} -S cdamorf)
endforeach()
vektest_e2e(NAME morf_ref_const300 COUNT 2 ARGS -D Random_Param=N -D bm=1 -D val=300 -S cdamorf)
# A wrap border that reads the adjacent edge pixel: the erosion's default
# region starts at (0, 0), so its first row and column read the frame.
vektest_e2e(NAME morf_wrap COUNT 2 ARGS -D Random_Param=N -D bm=4 -S cdamorf
            PRELOAD fault_morf_wrap EXPECT_FAIL)
# Opening and closing against their composition, every border mode.
vektest_e2e(NAME morf_openclose COUNT 2 ARGS -S cjamorf)
foreach(bm 1 2 3)
  vektest_e2e(NAME morf_openclose_bm${bm} COUNT 2 ARGS -D bm=${bm} -S cjamorf)
endforeach()
# An opening whose intermediate covers only the region: its dilation reads
# border values where the source's pixels around the ROI belong.
vektest_e2e(NAME morf_openroi COUNT 1 ARGS -t "Algorithm test of vekOpen()" -S cjamorf
            PRELOAD fault_morf_openroi EXPECT_FAIL)
# Erosion and dilation against the 3 x 3 minimum and maximum filters.
vektest_e2e(NAME morf_filters COUNT 2 ARGS -S cdamorfn)
# The four functions on plain and on tiled images (32 x 32 tiles).
vektest_e2e(NAME morf_tiled COUNT 4 ARGS -S cdamorft)

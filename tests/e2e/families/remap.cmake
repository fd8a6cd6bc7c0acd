# The remap test against libvek's remap: the five records with drawn and
# with typed parameters.  A remap that reads its maps from their first
# element fails the mirror record (its maps carry the source ROI); one that
# writes the channel the source's COI names fails on the layouts whose
# COIs differ.
vektest_e2e(NAME remap COUNT 5 ARGS -S cearemap)
vektest_e2e(NAME remap_typed COUNT 5 ARGS -D "Random_Param=N" -S cearemap)
vektest_e2e(NAME remap_mapstart COUNT any ARGS -S cearemap PRELOAD fault_remap_mapstart EXPECT_FAIL)
vektest_e2e(NAME remap_srccoi COUNT any ARGS -S cearemap PRELOAD fault_remap_srccoi EXPECT_FAIL)
# The remap against the test remap of the warp-geometry module, and the
# same with the fault that ignores the maps' ROIs (the map ROI is the
# destination's there).
vektest_e2e(NAME remap_testremap COUNT 1 ARGS -S cwageom -T tstCheckRemap EXPECT_TEXT "Test OK")
vektest_e2e(NAME remap_testremap_mapstart COUNT 1 ARGS -S cwageom -T tstCheckRemap
            PRELOAD fault_remap_mapstart EXPECT_FAIL)

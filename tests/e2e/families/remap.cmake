# The remap test against libvek's remap: the five records with drawn and
# with typed parameters.  A remap that reads its maps from their first
# element fails the mirror record (its maps carry the source ROI); one that
# writes the channel the source's COI names fails on the layouts whose
# COIs differ.
vektest_e2e(NAME remap COUNT 5 ARGS -S cearemap)
vektest_e2e(NAME remap_typed COUNT 5 ARGS -D "Random_Param=N" -S cearemap)
vektest_e2e(NAME remap_mapstart COUNT any ARGS -S cearemap PRELOAD fault_remap_mapstart EXPECT_FAIL)
vektest_e2e(NAME remap_srccoi COUNT any ARGS -S cearemap PRELOAD fault_remap_srccoi EXPECT_FAIL)

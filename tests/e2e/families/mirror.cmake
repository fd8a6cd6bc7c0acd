# The two mirror tests against libvek's mirror.  The plain-layout test also
# runs with the operator defaults, whose 666 x 666 ROIs pass beyond the
# images.  A mirror that ignores the source's mask fails the tiling and mask
# test (its scenario of a masked source into a plain destination).
vektest_e2e(NAME mirror_plain COUNT 1 ARGS -S cdamirro)
vektest_e2e(NAME mirror_plain_typed COUNT 1 ARGS -D "Random_Param=N" -S cdamirro)
vektest_e2e(NAME mirror_tiled COUNT 1 ARGS -S ceamirro)
vektest_e2e(NAME mirror_srcmask COUNT 1 ARGS -S ceamirro PRELOAD fault_mirror_srcmask EXPECT_FAIL)
# Typed parameters with four channels (so the "nC" layouts of the first
# scenario mirror four channels), small images whose ROIs pass beyond them,
# and tiles of different sizes for the source and the destination.
vektest_e2e(NAME mirror_tiled_typed COUNT 1 ARGS -D "Random_Param=N" -D nChan=4 -D widthSrcB=67
            -D heightSrcB=45 -D widthDstB=50 -D heightDstB=71 -D wSrcB=40 -D hSrcB=90 -D coiSrcB=1
            -D align=1 -D twSrc=8 -D thSrc=24 -D twDst=32 -D thDst=8 -S ceamirro)

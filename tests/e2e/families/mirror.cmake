# The two mirror tests against libvek's mirror.  The plain-layout test also
# runs with the operator defaults, whose 666 x 666 ROIs pass beyond the
# images.  A mirror that ignores the source's mask fails the tiling and mask
# test (its scenario of a masked source into a plain destination).
vektest_e2e(NAME mirror_plain COUNT 1 ARGS -S cdamirro)
vektest_e2e(NAME mirror_plain_typed COUNT 1 ARGS -D "Random_Param=N" -S cdamirro)
vektest_e2e(NAME mirror_tiled COUNT 1 ARGS -S ceamirro)
vektest_e2e(NAME mirror_srcmask COUNT 1 ARGS -S ceamirro PRELOAD fault_mirror_srcmask EXPECT_FAIL)

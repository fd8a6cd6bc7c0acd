# The threshold test and the two mirror tests against libvek's threshold and
# mirror.  The threshold test registers three records, of which only the one
# with argument 2 runs and shows a box.  The plain-layout mirror test also
# runs with the operator defaults, whose 666 x 666 ROIs pass beyond the
# images.
vektest_e2e(NAME thres COUNT 1 ARGS -S cfathres)
vektest_e2e(NAME mirror_plain COUNT 1 ARGS -S cdamirro)
vektest_e2e(NAME mirror_plain_typed COUNT 1 ARGS -D "Random_Param=N" -S cdamirro)
vektest_e2e(NAME mirror_tiled COUNT 1 ARGS -S ceamirro)
# A threshold that compares with > fails the threshold test (the default 50 %
# gives 127 on 8u, which many source values equal); a mirror that ignores
# the source's mask fails the tiling and mask test (scenario 7).
vektest_e2e(NAME thres_gt COUNT 1 ARGS -S cfathres PRELOAD fault_threshold_gt EXPECT_FAIL)
vektest_e2e(NAME mirror_srcmask COUNT 1 ARGS -S ceamirro PRELOAD fault_mirror_srcmask EXPECT_FAIL)

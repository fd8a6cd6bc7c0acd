# The threshold test against libvek's threshold.  It registers three records,
# of which only the one with argument 2 runs and shows a box.  A threshold
# that compares with > fails it: the default 50 % gives 127 on 8u, which many
# source values equal.
vektest_e2e(NAME thres COUNT 1 ARGS -S cfathres)
vektest_e2e(NAME thres_gt COUNT 1 ARGS -S cfathres PRELOAD fault_threshold_gt EXPECT_FAIL)

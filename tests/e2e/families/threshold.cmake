# The threshold test against libvek's threshold.  It registers three records,
# of which only the one with argument 2 runs and shows a box.  A threshold
# that compares with > fails it: the default 50 % gives 127 on 8u, which many
# source values equal.
vektest_e2e(NAME thres COUNT 1 ARGS -S cfathres)
vektest_e2e(NAME thres_gt COUNT 1 ARGS -S cfathres PRELOAD fault_threshold_gt EXPECT_FAIL)
# 100 % (128 and 32768 on 8s and 16s, which no value reaches; the wrapped
# minimum on 32s, which every value reaches) with a channel of interest on
# each image, one channel onto another.
vektest_e2e(NAME thres_typed COUNT 1 ARGS -D thresh=100 -D coiSrc=2 -D coiDst=3 -S cfathres)

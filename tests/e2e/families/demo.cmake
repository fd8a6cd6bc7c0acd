# The arithmetic, logic and compositing demonstrations in batch: no window,
# nothing waits, every data set re-run by the expert over its layouts and
# compared with its own. One run per module, so that they run side by side.
# (Demonstrations are selected by body, never by class or by function: the
# compositing demonstrations of the algorithm tests share both.)
vektest_e2e(NAME demo_monadic COUNT 20 ARGS -T t_DemoArithMonadic)
vektest_e2e(NAME demo_dyadic COUNT 8 ARGS -T t_DemoArithDyadic)
vektest_e2e(NAME demo_alpha COUNT 2 ARGS -T t_DemoAlpha)
# An 8u AddS that wraps fails its demonstration: the data set's 8u model
# wraps, while the re-run at 16u and 32s saturates once brought back.
vektest_e2e(NAME demo_addswrap COUNT 1 ARGS -D ExpertTile=nn,tt -T t_DemoArithMonadic -f vekAddS
            PRELOAD fault_arith_addswrap EXPECT_FAIL)
# A copy that starts a tiled destination's ROI at its tile's left edge
# fails in the layouts with a tiled destination.
vektest_e2e(NAME demo_copytile COUNT 1 ARGS -D ExpertTile=nn,tt -T t_DemoArithMonadic -f vekCopy
            PRELOAD fault_demo_copytile EXPECT_FAIL EXPECT_TEXT "tiles=tt")

# The histogram, contrast stretch and equalization tests: the algorithm
# test's three arguments against the references (random and typed
# parameters), and the tiled histogram, stretch and equalization modules.
vektest_e2e(NAME ceahist COUNT 3 ARGS -S ceahist)
vektest_e2e(NAME ceahist_typed COUNT 3 ARGS -S ceahist -D "Random_Param=N")
vektest_e2e(NAME cnacomhi COUNT 6 ARGS -S cnacomhi)
vektest_e2e(NAME cnacontr COUNT 4 ARGS -S cnacontr)
vektest_e2e(NAME cnahiseq COUNT 4 ARGS -S cnahiseq)
# A width bound that a definition keeps breaking ends each test without a
# result box instead of asking for ever.
vektest_e2e(NAME cnacomhi_wmin COUNT 0 ARGS -S cnacomhi -D "wmin=1"
            EXPECT_TEXT "wmin keeps getting a value it cannot use")
# A typed ROI that reaches past its image is refused at its question, and
# the test ends before any image is made.
vektest_e2e(NAME ceahist_roipast COUNT 0 ARGS -S ceahist -D "Random_Param=N" -D "xOffsrc=7"
            EXPECT_TEXT "xOffsrc=7 is refused: a ROI of wRoisrc=9 lies in an image of Wsrc=15 at an offset of 0 to 6")
# A histogram that adds to the counts it finds: the tiled histogram test
# hands the same arrays to call after call.
vektest_e2e(NAME cnacomhi_addcounts COUNT any ARGS -S cnacomhi
            PRELOAD fault_histo_addcounts EXPECT_FAIL)
# A contrast stretch that ignores the destination's mask writes pixels the
# reference keeps in the masked passes of t_Hist(1).
vektest_e2e(NAME ceahist_dstmask COUNT any ARGS -S ceahist -f vekContrastStretch
            PRELOAD fault_stretch_dstmask EXPECT_FAIL)

# The colour twist tiling test against libvek's vekApplyColorTwist, and the
# demonstration, which runs through its twists without windows.
vektest_e2e(NAME twist COUNT 1 ARGS -S coatwist EXPECT_TEXT "OK!")
vektest_e2e(NAME twist_demo COUNT 1 ARGS -S cldtwist
            EXPECT_TEXT "color twist matrix is successfully set")
# Its timing mode prints one line per layout.
vektest_e2e(NAME twist_demo_perf COUNT 1 ARGS -S cldtwist -D test=perf
            EXPECT_TEXT "height =   95   width =   95   time =")
# Check C catches an offset added before the scaling shift, and a twisted
# sum kept in 32 bits; a failed check answered Y still ends the test failed.
vektest_e2e(NAME twist_offsetshift COUNT 1 ARGS -S coatwist PRELOAD fault_twist_offsetshift
            EXPECT_FAIL)
vektest_e2e(NAME twist_acc32 COUNT 1 ARGS -S coatwist PRELOAD fault_twist_acc32 EXPECT_FAIL)
vektest_e2e(NAME twist_goes_on COUNT 1 ARGS -S coatwist -D Continuation=Y
            PRELOAD fault_twist_offsetshift EXPECT_FAIL EXPECT_TEXT "Check of operation of a mask")
# A picture whose sides fit an int but whose size passes 2 GB is said as
# too large, not as memory running short, and libvek is not asked for it.
vektest_says(NAME twist_picture_past_2gb
             TEXT "make a picture of 200015 x 100010 pixels whose 8U PIXEL layout of 3 channels is larger than 2 GB: libvek cannot make it"
             ARGS -B "" -m -s says_twist_2gb.sum -S cldtwist -D "himg=100000$<SEMICOLON>wimg=100000")
set_tests_properties(says_twist_picture_past_2gb PROPERTIES
                     FAIL_REGULAR_EXPRESSION "Not enough memory|VEK Error")

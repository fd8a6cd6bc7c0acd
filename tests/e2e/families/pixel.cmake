# The pixel access tests against libvek's vekGetPixel and vekPutPixel: read,
# write and whole-image copy over 100 layouts, at a random pixel of a random
# size and at the typed defaults.
vektest_e2e(NAME pixel COUNT 3 ARGS -S ceapixel)
vektest_e2e(NAME pixel_typed COUNT 3 ARGS -S ceapixel -D "Random_Param=N")
# A typed pixel outside the typed image is refused at its question, and
# every test ends without a result.
vektest_e2e(NAME pixel_outside COUNT 0 ARGS -S ceapixel -D "Random_Param=N" -D X=49
            EXPECT_TEXT "X=49 is refused: a pixel of an image of Width=49 lies at 0 to 48")
# A get that counts rows from the top of the data on bottom-left images
# fails the read test.
vektest_e2e(NAME pixel_getorigin COUNT 1 ARGS -t vekGetPixel PRELOAD fault_pixel_getorigin
            EXPECT_FAIL)

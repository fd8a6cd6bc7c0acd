# The rotation tests on tiles, by composition, for robustness and against
# the affine warp, and the affine warp's quarter turns, scalings and
# agreement with the resize: sixteen tests, about 40 s in all.
vektest_e2e(NAME rotate COUNT 16 EXPECT_TEXT "nTests = 132"
            ARGS -T t_rotate_tile -T t_rotate_tileRoi -T t_rotate -T caaRotat -T caaRotAf
                 -T caaafrt -T caawafin -T caaafres)
# A rotation that turns the other way fails the composition test (its first
# check) and the comparison with the affine warp, whose failure lines go to
# the listing and the .sum under the defaults.
vektest_e2e(NAME rotate_reverse COUNT 3 PRELOAD fault_rotate_reverse EXPECT_FAIL
            EXPECT_TEXT "error for 180 and 90+90" ARGS -T t_rotate)
vektest_e2e(NAME rotate_reverse_affine COUNT 1 PRELOAD fault_rotate_reverse EXPECT_FAIL
            EXPECT_TEXT "Rotate FAIL.Bad angle  = 90.000000" ARGS -T caaRotAf)
# An affine warp that also writes where the back-mapped point lies one
# column or row past the source region, that column included, spoils the
# background of both scaling tests: enlarging, and shrinking, where the
# columns V map back exactly onto the column past the source.
vektest_e2e(NAME warp_roipast_decimate COUNT 1 PRELOAD fault_warp_roipast EXPECT_FAIL
            EXPECT_TEXT "Excuse me. You have spoiled a background." ARGS -T "caawafin(decimate)")
vektest_e2e(NAME warp_roipast_zoomaf COUNT 1 PRELOAD fault_warp_roipast EXPECT_FAIL
            EXPECT_TEXT "Excuse me. You have spoiled a background." ARGS -T "caawafin(zoomaf)")
# A tile side that is not a multiple of 8 ends each tiled rotation test with
# a line that names the tile size; an angle step below 1, which would never
# end the angle loop, is asked for again until the run gives up on it.
vektest_e2e(NAME rotate_tile12 COUNT 6 ARGS -T t_rotate_tile,t_rotate_tileRoi -D "wtilemin=12"
            EXPECT_FAIL EXPECT_TEXT "no tiled image with tiles of 12 x 8")
vektest_e2e(NAME rotate_badstep COUNT 0 ARGS -T t_rotate_tile -D "angle_step=0"
            EXPECT_TEXT "angle_step keeps getting a value it cannot use")

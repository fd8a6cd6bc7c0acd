# The maximum, minimum and median filters on tiled images: planted extreme,
# planted median and tiled against plain (all 54 in a few seconds).
vektest_e2e(NAME cnanlft COUNT 54 ARGS -S cnanlft)
# A width bound below its least value from a definition is refused a few
# times, then the tests that read "&wmin" end without a result box; the six
# median tests read "&w" instead and still pass.
vektest_e2e(NAME cnanlft_wmin1 COUNT 6 ARGS -S cnanlft -D "wmin=1"
            EXPECT_TEXT "wmin keeps getting a value it cannot use")
# A first tile side that is not a multiple of 8, which the tile store
# refuses, ends every test without a result after a line that names it,
# before any case runs.
vektest_e2e(NAME cnanlft_tile12 COUNT 0 ARGS -T t_maxfilter_tile -D "wtilemin=12"
            EXPECT_TEXT "wtilemin=12 cannot be used: a tile side is a multiple of 8")
# A median that takes the lower middle value of an even count fails at the
# first anchor of the 2 x 2 kernel with a tiled source, at every depth.
vektest_e2e(NAME cnanlft_lowmedian COUNT 6 ARGS -T t_medianfilter2_tile
            PRELOAD fault_nlf_lowmedian EXPECT_FAIL
            EXPECT_TEXT "error for src - tile, dst - notiled")
# A minimum filter that reads zeros outside a tiled source in place of its
# wrap borders fails at 8U to 32S (at 1U the planted minimum is 0 itself).
vektest_e2e(NAME cnanlft_tilezeroborder COUNT 6 ARGS -T t_minfilter_tile
            PRELOAD fault_nlf_tilezeroborder EXPECT_FAIL EXPECT_TEXT "error minv=")
# Every tile the filters fetched was released: no tiled image of the run
# fails its delete ("... not delete").
vektest_says(NAME cnanlft_released TEXT "-End testing" ARGS -B "" -m -s says_cnanlft.sum -S cnanlft)
set_tests_properties(says_cnanlft_released PROPERTIES FAIL_REGULAR_EXPRESSION "not delete")

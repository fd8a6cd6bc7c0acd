# vekZoom on tiled images against the plain zoom, by composition (4/4 is a
# copy, 4 is 2 twice, a uniform source fills a destination ROI alike) and
# under the background check (all ten tests in a few seconds).
vektest_e2e(NAME zoom COUNT 10 EXPECT_TEXT "nTests = 60"
            ARGS -T t_zoom_tile,t_zoom_tileRoi,t_zoom,caazoom)
# A linear zoom that maps X * xSrc / xDst and reads 0 past the source ROI
# levels the enlarged ramp off at its end (214, 214) and then drops it.
vektest_e2e(NAME zoom_linpast COUNT 1 PRELOAD fault_zoom_linpast EXPECT_FAIL
            EXPECT_TEXT "tdR=a|tdG=0|tdB=a|DELTA=20" ARGS -T caazoom)
# A zoom that writes one column more than its output spoils the background.
vektest_e2e(NAME zoom_widecol COUNT 1 PRELOAD fault_zoom_widecol EXPECT_FAIL
            EXPECT_TEXT "Excuse me. You have spoiled a background." ARGS -T caazoom)
# A tile side that is not a multiple of 8 ends each tiled zoom test with a
# line that names the tile size.
vektest_e2e(NAME zoom_tile12 COUNT 6 ARGS -T t_zoom_tile,t_zoom_tileRoi -D "wtilemin=12"
            EXPECT_FAIL EXPECT_TEXT "no tiled image with tiles of 12 x 8")
# A bounded parameter given with -D that the read would refuse forever
# gives up undefined (no result box): a numerator below its denominator,
# a ROI bound below 2.
vektest_e2e(NAME zoom_badfactor COUNT 0 ARGS -D xu=2 -T t_zoom_tile
            EXPECT_TEXT "xu keeps getting a value it cannot use")
vektest_e2e(NAME zoom_badroibound COUNT 0 ARGS -D wrmax=1 -T t_zoom
            EXPECT_TEXT "wrmax keeps getting a value it cannot use")

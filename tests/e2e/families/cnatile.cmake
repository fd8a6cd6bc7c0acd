# vekCopy, vekExchange and vekSet on tiled images against the plain calls,
# and vekSet against the reference fill over the 27 rows of the
# configuration table (all 37 tests in a few seconds).
vektest_e2e(NAME cnatile COUNT 37
            ARGS -T t_copy_tile,t_copy_tileRoi,t_exchange_tile,t_exchange_tileRoi,t_set_tile,t_set_tileRoi,tstAlgorithm_Set
            EXPECT_TEXT "27  32S  PIXEL    3      90 X 90  QWORD YES  2   10  10   30 X 30  NO    OK")
# An exchange that takes the first operand's tiles for reading leaves a
# tiled first operand as it was: the source check fails.
vektest_e2e(NAME cnaexch_readfirst COUNT 6 ARGS -T t_exchange_tile
            PRELOAD fault_exchange_readfirst EXPECT_FAIL EXPECT_TEXT "src not equal")
# A set that stores the value's low bits puts -1 for 2147483647 into the
# 8s and 16s rows of the table.
vektest_e2e(NAME cxaset_lowbits COUNT 1 ARGS -T tstAlgorithm_Set
            PRELOAD fault_set_lowbits EXPECT_FAIL EXPECT_TEXT "Test found some errors")
# A configuration number that names no row of the table is refused and the
# test ends without a result box.
vektest_e2e(NAME cxaset_badcfg COUNT 0 ARGS -T tstAlgorithm_Set -D "ImageCfgNo=28"
            EXPECT_TEXT "No image configuration 28")
# A tile side that is not a multiple of 8 ends each copy test with a line
# that names the tile size.
vektest_e2e(NAME cnacopy_tile12 COUNT 6 ARGS -T t_copy_tile -D "wtilemin=12"
            EXPECT_FAIL EXPECT_TEXT "no tiled image with tiles of 12 x 8")

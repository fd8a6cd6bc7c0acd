# The non-linear filter tests on plain images: the maximum and minimum
# filters by planted extremes, the median by planted patterns, the 1 x 1
# identity, with and without ROIs (all 58 in a few seconds).
vektest_e2e(NAME cnanlf COUNT 58 ARGS -S cnanlf)
# A width bound below its least value from a definition is refused a few
# times, then each of the 52 tests that read "&wmin" ends without a result
# box; the six small-image median tests do not read it and still pass.
vektest_e2e(NAME cnanlf_wmin1 COUNT 6 ARGS -S cnanlf -D "wmin=1"
            EXPECT_TEXT "wmin keeps getting a value it cannot use")
# A median that takes the lower middle element of an even count fails the
# even kernels of the small-image test; a maximum filter that writes at the
# source ROI's offset fails the check outside the destination ROI.
vektest_e2e(NAME cnanlf_lowmedian COUNT 6 ARGS -T t_medianfilter2
            PRELOAD fault_nlf_lowmedian EXPECT_FAIL)
vektest_e2e(NAME cnanlf_maxsrcroi COUNT 6 ARGS -T t_maxfilter_roi
            PRELOAD fault_nlf_maxsrcroi EXPECT_FAIL)
# A maximum or minimum filter whose window is mirrored about the anchor
# still passes the whole family (every window of nCols columns meets the
# planted lattice), so the libvek unit test vek_rank_test pins the anchor:
# it fails with the fault in front of the library (ctest
# fault_nlf_mirroranchor, in tests/faults/nlf_mirroranchor.cmake).
vektest_e2e(NAME cnanlf_mirroranchor COUNT 58 ARGS -S cnanlf PRELOAD fault_nlf_mirroranchor)

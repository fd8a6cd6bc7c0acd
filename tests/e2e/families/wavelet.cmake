# The wavelet tests against libvek's wavelet functions: decomposition (2
# tests), kernel initialisation (4) and reconstruction (2), about 1 s each.
vektest_e2e(NAME ckawtdec COUNT 2 ARGS -S ckawtdec)
vektest_e2e(NAME ckawtini COUNT 4 ARGS -S ckawtini)
vektest_e2e(NAME ckawtrec COUNT 2 ARGS -S ckawtrec)

# Orthogonal decomposition filters with a sum of squares of 1 break the
# filter-bank rules of every orthogonal wavelet.
vektest_e2e(NAME ckawtini_norm1 COUNT 1 ARGS -S ckawtini -T algWtInit
            PRELOAD fault_wt_norm1 EXPECT_FAIL EXPECT_TEXT "Error(s) was founds!")
# Swapped x and y details fail both decomposition tests.
vektest_e2e(NAME ckawtdec_swapxy_fix COUNT 1 ARGS -S ckawtdec -T algWtDecompose_pro_fix
            PRELOAD fault_wt_swapxy EXPECT_FAIL EXPECT_TEXT "Error in calculation imgXdetVek")
vektest_e2e(NAME ckawtdec_swapxy_user COUNT 1 ARGS -S ckawtdec -T algWtDecompose_pro_user
            PRELOAD fault_wt_swapxy EXPECT_FAIL EXPECT_TEXT "Error in calculation imgYdetVek")
# No memory for the user taps: the user test reports the exception and
# ends FAIL, the run goes on.
vektest_e2e(NAME ckawtdec_nomem COUNT 2 ARGS -S ckawtdec
            PRELOAD fault_wt_nomem EXPECT_FAIL EXPECT_TEXT "No memory to perform test")

# The colour median filter: the main test over its five data sets (about
# 20 s), and a filter that counts the alpha sample in the distance, which
# fails the RGBA layouts of the 8u data set.
vektest_e2e(NAME cxacmdfl COUNT 1 ARGS -S cxacmdfl)
vektest_e2e(NAME cxacmdfl_alpha COUNT 1 ARGS -S cxacmdfl
            -D "__TestMode=Number;TestMode=1;__RandStartMode=StartPoint;__RandStartPoint=7"
            PRELOAD fault_cmf_alpha EXPECT_FAIL)

# The colour median filter: the main test over its five data sets (about
# 20 s, label full), and a filter that counts the alpha sample in the
# distance, which fails the RGBA layouts of the 8u data set. CI runs each
# data set's depth in a data set of its own making, the same but for two ROI
# offsets of four (at the first and the last) and the neighbourhoods 3 and
# 7 of 3, 5 and 7 a side, every anchor of each kept.
vektest_e2e(NAME cxacmdfl COUNT 1 ARGS -S cxacmdfl LABELS full)
foreach(depth 8U 8S 16U 16S 32F)
  vektest_e2e(NAME cxacmdfl_${depth}_short COUNT 1 ARGS -S cxacmdfl
              -D "__TestMode=Custom" -D "__Depth=${depth}" -D "width=33" -D "height=33"
              -D "min_xOffsetROI=7" -D "max_xOffsetROI=16" -D "step_xOffsetROI=9"
              -D "yOffsetROI=7" -D "min_widthROI=5" -D "max_widthROI=5" -D "step_widthROI=1"
              -D "min_heightROI=5" -D "max_heightROI=5" -D "step_heightROI=1"
              -D "min_maskCols=3" -D "max_maskCols=7" -D "step_maskCols=4"
              -D "min_maskRows=3" -D "max_maskRows=7" -D "step_maskRows=4"
              -D "__InfoMode=None" -D "__RandStartMode=RandTime")
endforeach()
vektest_e2e(NAME cxacmdfl_alpha COUNT 1 ARGS -S cxacmdfl
            -D "__TestMode=Number" -D "TestMode=1" -D "__RandStartMode=StartPoint" -D "__RandStartPoint=7"
            PRELOAD fault_cmf_alpha EXPECT_FAIL)
# The masked test over its five data sets (about a second); a generated
# 215 x 215 picture with a 7 x 7 neighbourhood; four pictures from one BMP
# file; a picture of another size and a missing file end the data set
# undefined, without a crash.
vektest_e2e(NAME cxacmdfm COUNT 1 ARGS -S cxacmdfm)
vektest_e2e(NAME cxacmdfm_custom COUNT 1 ARGS -S cxacmdfm -D "__TestMode=Custom" -D "__ViewMode=No")
vektest_e2e(NAME cxacmdfm_files COUNT 1 ARGS -S cxacmdfm
            -D "__TestMode=Custom" -D "__DataMode=File" -D "__ImageMode=File" -D "__ViewMode=No")
foreach(bad "filesize|pFileNameBMP_Dst=g256.bmp|size of .256 x 256. g256.bmp  not equal to 215 x 215"
            "nofile|pFileNameBMP_Src=nothere.bmp|Can't load bitmap file nothere.bmp")
  string(REPLACE "|" ";" parts "${bad}")
  list(GET parts 0 name)
  list(GET parts 1 define)
  list(GET parts 2 text)
  add_test(NAME says_cxacmdfm_${name}
           COMMAND bash -c "exec ./vektest -B '' -m -s e2e_cxacmdfm_${name}.sum -S cxacmdfm -D __TestMode=Custom -D __DataMode=File -D __ImageMode=File -D __ViewMode=No -D ${define} </dev/null 2>&1"
           WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
  set_tests_properties(says_cxacmdfm_${name} PROPERTIES TIMEOUT 60
                       PASS_REGULAR_EXPRESSION "${text}")
endforeach()
# A filter that ignores the destination's mask fails cases 2 and 3.
vektest_e2e(NAME cxacmdfm_dstmask COUNT 1 ARGS -S cxacmdfm
            -D "__TestMode=Number" -D "TestMode=1" -D "__RandStartMode=StartPoint" -D "__RandStartPoint=7"
            PRELOAD fault_cmf_dstmask EXPECT_FAIL EXPECT_TEXT "The errors are detected at use of a data set No. 1")

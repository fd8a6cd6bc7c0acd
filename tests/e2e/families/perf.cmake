# The timing tests. CI times them under one short profile: automatic data
# off so the definitions reach the per-test reads, fixed loops of one call
# after the single first call (two calls per case, spread 0, a verdict
# that does not depend on the machine's noise), a cache-line offset of 3
# (every untiled image takes the moved-data path) and the smallest
# cross-correlation template. The default adaptive settings are for
# measuring by hand: a case can take 2047 calls.
set(PERF_PROFILE -D autoData=n -D customLoops=yes -D nLoops=1 -D cacheLineOffset=3
    -D templateSize=16x16)
set(PERF_CHECK ${CMAKE_CURRENT_LIST_DIR}/perf_check.sh)

# The 43 arithmetic, logic, compare and pixel timing tests end OK with a
# spread of 0; the run's performance file is checked below.
vektest_e2e(NAME perf_cmtarith COUNT 43 EXPECT_TEXT "Timing Accuracy = 0.0%"
            ARGS -C e2e_perf_cmtarith.csv -c Timing -S cmtarith ${PERF_PROFILE})
set_tests_properties(e2e_perf_cmtarith PROPERTIES FIXTURES_SETUP perf_cmtarith_csv)
# Its rows: count, 15 fields, time, unit and comment, and the ROI, mask
# and tile rows of every function whose data set lists them.
add_test(NAME e2e_perf_cmtarith_rows
         COMMAND bash ${PERF_CHECK} rows e2e_perf_cmtarith.csv e2e_perf_cmtarith.out 4134
                 vekCopy:156 vekSet:132 vekSetFP:24 vekAbs:64 vekMpyRCPack2D:32
                 vekMoments:84 vekGetPixel:39 vekMultiplySScale:48
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(e2e_perf_cmtarith_rows PROPERTIES FIXTURES_REQUIRED perf_cmtarith_csv)

# The other modules: each timed under the CI profile on every default
# case, its performance file checked row by row and per function. Only the
# cross-correlation has a longer variant (its default templates, below).
function(perf_module_run module count rows)
  vektest_e2e(NAME perf_${module} COUNT ${count} EXPECT_TEXT "Timing Accuracy = 0.0%"
              ARGS -C e2e_perf_${module}.csv -c Timing -S ${module} ${PERF_PROFILE})
  set_tests_properties(e2e_perf_${module} PROPERTIES FIXTURES_SETUP perf_${module}_csv)
  add_test(NAME e2e_perf_${module}_rows
           COMMAND bash ${PERF_CHECK} rows e2e_perf_${module}.csv e2e_perf_${module}.out
                   ${rows} ${ARGN}
           WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
  set_tests_properties(e2e_perf_${module}_rows PROPERTIES FIXTURES_REQUIRED perf_${module}_csv)
endfunction()
perf_module_run(cmtdib 5 924 vekTranslateDIB:12 vekConvertFromDIB:228 vekConvertToDIB:228
                vekConvertFromDIBSep:228 vekConvertToDIBSep:228)
perf_module_run(cmtconv2 4 1668 vekConvolve2D:1056)
perf_module_run(cmtfixed 1 1716 vekFixedFilter:1716)
perf_module_run(cmtfiltr 5 1296 vekBlur:312 vekMedianFilter:264 vekColorMedianFilter:192
                vekMaxFilter:264 vekMinFilter:264)
perf_module_run(cmtmorph 4 480 vekErode:120 vekDilate:120 vekOpen:120 vekClose:120)
perf_module_run(cmtcvrt 7 1329 vekThreshold:720 vekConvert:150 vekColorToGray:27)
perf_module_run(cmtrdc 1 222 vekReduceBits:222)
perf_module_run(cmtxyz 13 234 vekRGB2HSV:18 vekRGB2XYZ:24 vekRGB2LUV:6 vekYCC2RGB:6)
perf_module_run(cmttwist 1 48 vekApplyColorTwist:48)
perf_module_run(cmtgeom 13 1932 vekResize:312 vekRotate:138 vekMirror:84)
perf_module_run(cmtalpha 3 1248 vekPreMultiplyAlpha:96 vekAlphaComposite:672 vekAlphaCompositeC:480)
perf_module_run(cmtfft2 2 256 vekRealFft2D:128 vekCcsFft2D:128)
perf_module_run(cmtdct2 1 80 vekDCT2D:80)
perf_module_run(cmthist 3 300 vekContrastStretch:192 vekComputeHisto:60 vekHistoEqualize:48)
perf_module_run(cmtnorm 1 1404 vekNorm:1404)
perf_module_run(cmtclone 2 66 vekCloneImage:52 vekCreateImageJaehne:14)
perf_module_run(cmtcorr 1 144 vekNormCrossCorr:144)
perf_module_run(cmtwave 2 928 vekWtDecompose:464 vekWtReconstruct:464)
perf_module_run(cmtnoise 1 288 vekNoiseImage:288)
perf_module_run(cmtuser 3 312 vekUserProcess:120 vekUserProcessFP:48 vekUserProcessPixel:144)

# A plus sign separates flag entries ("Forw+NoScale" is forward, then the
# lone modifier, forward unscaled); a joined token keeps its modifiers.
vektest_e2e(NAME perf_fftflags COUNT 1 ARGS -c Timing -f vekRealFft2D -D autoData=n
            -D customLoops=yes -D nLoops=1 -D "flags=Forw+NoScale inversefree"
            -D dst_depth=32f,32f,32f -D size=8x8 -D roi=no -D dataOrder=pixel -D depth=8u
            EXPECT_TEXT "2.{8u 3x8x8 Pixel align8 tl BGR} Forward+NoScale->32f")

# The one long run of the class: the cross-correlation with its default
# templates 16x16, 32x32 and 64x64 (a 64x64 template costs over a second
# per call on the larger layouts), under the profile's fixed loops.
vektest_e2e(NAME perf_cmtcorr_full COUNT 1 EXPECT_TEXT "Timing Accuracy = 0.0%" LABELS full
            ARGS -C e2e_perf_cmtcorr_full.csv -c Timing -S cmtcorr -D autoData=n
                 -D customLoops=yes -D nLoops=1 -D cacheLineOffset=3)
set_tests_properties(e2e_perf_cmtcorr_full PROPERTIES FIXTURES_SETUP perf_cmtcorr_full_csv)
add_test(NAME e2e_perf_cmtcorr_full_rows
         COMMAND bash ${PERF_CHECK} rows e2e_perf_cmtcorr_full.csv e2e_perf_cmtcorr_full.out 384
                 vekNormCrossCorr:384
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(e2e_perf_cmtcorr_full_rows PROPERTIES FIXTURES_REQUIRED perf_cmtcorr_full_csv
                     LABELS full)

# The depth check: every cmtarith function takes exactly the depths its
# data set declares.
vektest_e2e(NAME perf_cmtarith_depths COUNT 43 VEK_ERRORS_ALLOWED
            ARGS -c Timing -S cmtarith -D accuracy=-1)
# The depth check of every registered timing test against the reports a
# correct library gives by construction.
add_test(NAME e2e_perf_depths COMMAND bash ${PERF_CHECK} depths
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
# Adaptive loops at 50 per cent: OK or WARNING, never FAIL, 132 rows with
# loop counts from 2 to 1024.
add_test(NAME e2e_perf_adaptive COMMAND bash ${PERF_CHECK} adaptive
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

# A vekAddS that refuses masked images fails its timing test at the first
# masked case, with an error line and the library's status in its box.
vektest_e2e(NAME perf_addsmask COUNT 1 ARGS -c Timing -f vekAddS ${PERF_PROFILE}
            PRELOAD fault_perf_addsmask EXPECT_FAIL EXPECT_TEXT "has Errors")
vektest_e2e(NAME perf_addsmask_status COUNT 1 ARGS -c Timing -f vekAddS ${PERF_PROFILE}
            PRELOAD fault_perf_addsmask EXPECT_FAIL EXPECT_TEXT "Bad VEK Status")
# A vekSet that also fills 32f images fails the depth check.
vektest_e2e(NAME perf_set32f COUNT 1 ARGS -c Timing -f vekSet -D accuracy=-1
            PRELOAD fault_perf_set32f EXPECT_FAIL
            EXPECT_TEXT "depth = 1u,8u,16u,8s,16s,32s,32f > 1u,8u,16u,8s,16s,32s")

# A vekMedianFilter that refuses 1u images fails its timing test at its
# first 1u case, and the depth check names the depth it lost.
vektest_e2e(NAME perf_median1u COUNT 1 ARGS -c Timing -f vekMedianFilter ${PERF_PROFILE}
            PRELOAD fault_perf_median1u EXPECT_FAIL EXPECT_TEXT "has Errors")
vektest_e2e(NAME perf_median1u_depths COUNT 1 ARGS -c Timing -f vekMedianFilter -D accuracy=-1
            PRELOAD fault_perf_median1u EXPECT_FAIL
            EXPECT_TEXT "depth = 8u,16u,8s,16s,32s > 1u,8u,16u,8s,16s,32s")

# A vekConvertToDIB that refuses 16-bit DIBs fails its timing test at its
# first 16-bit case.
vektest_e2e(NAME perf_todib16 COUNT 1 ARGS -c Timing -f vekConvertToDIB ${PERF_PROFILE}
            PRELOAD fault_perf_todib16 EXPECT_FAIL EXPECT_TEXT "has Errors")
# A vekWtDecompose that holds the sub-bands' whole sizes to the half of
# the source's region refuses the first ROI layout (case 117, after the 58
# wavelets of each of the two plain layouts).
vektest_e2e(NAME perf_wtwhole COUNT 1 ARGS -c Timing -f vekWtDecompose ${PERF_PROFILE}
            PRELOAD fault_perf_wtwhole EXPECT_FAIL
            EXPECT_TEXT "117.{8u 1x128x64 Pixel align8 tl GRAY 0(0 0)->64x64}")
# A vekAlphaComposite that wants an alpha image for a B without an alpha
# channel fails at parameter set 11 of the first layout.
vektest_e2e(NAME perf_alphanull COUNT 1 ARGS -c Timing -f vekAlphaComposite ${PERF_PROFILE}
            PRELOAD fault_perf_alphanull EXPECT_FAIL
            EXPECT_TEXT "11.{8u A4x64x64 Pixel align8 tl BGRA} over alphaImageB=NULL")

# The cache-line offset is a position in a 32-byte line: the extra rows of
# a timing image leave room for 0..31 only, so 40 is refused at the read
# and, coming from a definition that would give it again, the test ends.
vektest_says(NAME perf_offset_range TEXT "cacheLineOffset 40 is outside -1..31"
             ARGS -B "" -m -D autoData=n -D cacheLineOffset=40 -c Timing -f vekCopy)
# An empty list leaves the timing data set nothing to time: the test ends
# without a result, after a line that names the setting left empty.
foreach(setting depth dataOrder align size)
  vektest_says(NAME perf_empty_${setting}
               TEXT "\n${setting}: nothing was chosen, so there is no layout to time\n.*-Test perfTest[^\n]* ended without a result"
               ARGS -B "" -m -D autoData=n -D "${setting}=" -c Timing -f vekCopy)
endforeach()
# Every negative offset means none: -7 is taken as -1, and the test runs.
vektest_e2e(NAME perf_offset_negative COUNT 1 EXPECT_TEXT "Timing Accuracy = 0.0%"
            ARGS -c Timing -f vekCopy -D autoData=n -D customLoops=yes -D nLoops=1
                 -D cacheLineOffset=-7)

# Runs without a person on refused or extreme answers: each ends by itself
# and leaves a trace of every test it started (tests/e2e/unattended_check.sh
# says what each option checks).
set(VEKTEST_UNATTENDED_CHECK ${CMAKE_CURRENT_LIST_DIR}/../unattended_check.sh)

function(vektest_unattended NAME)
  add_test(NAME unattended_${NAME}
           COMMAND bash ${VEKTEST_UNATTENDED_CHECK} ${NAME} ${ARGN}
           WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
  set_tests_properties(unattended_${NAME} PROPERTIES TIMEOUT 120)
endfunction()

# A bound that the loops or images cannot reach is refused, named, and
# given up as with "!e"; the run goes on to its end.
vektest_unattended(dct_max_len --out "max_len=2147483647 is refused"
                   --out "max_len keeps getting a value it cannot use" --boxes 0
                   -- -D "max_len=2147483647" -S cs_dct -T alg_img_dct_frw_roi)
vektest_unattended(dct_fp_max_len --out "max_len=2147483647 is refused" --boxes 0
                   -- -D "max_len=2147483647" -S cbadct2d -T alg_img_dct_frw_whole_FP)
vektest_unattended(comphist_wmax --out "wmax=2147483647 is refused" --boxes 0
                   -- -D "wmax=2147483647" -S cnacomhi -T t_comphist_tile)
vektest_unattended(comphist_nchmax --out "nchmax=2147483647 is refused" --boxes 0
                   -- -D "nchmax=2147483647" -S cnacomhi -T t_comphist_tile)
# The largest value that stays within reach still runs (an empty sweep here).
vektest_unattended(dct_max_len_reachable --no-out "is refused" --boxes 1
                   -- -D "max_len=-2147483648" -S cs_dct -T alg_img_dct_frw_roi)
# A tile step whose product would leave the int range is refused likewise.
vektest_unattended(comphist_pow_wtile --out "pow_wtile=2147483647 is refused"
                   --no-out "no tiled copy" --boxes 0
                   -- -D "pow_wtile=2147483647" -S cnacomhi -T t_comphist_tile)
# A test that ends without a result and without a navigating answer leaves
# the driver's line, not a result box.
vektest_unattended(fft_random_undefined --sum "-Test t_FFT_random ended without a result."
                   --boxes 0 -- -D "Width=2147483647" -S cfafft2d -T t_FFT_random)
vektest_unattended(fft2d_undefined --sum "-Test Algorithm_FFT2D ended without a result."
                   --boxes 0 -- -D "Power_2=2147483647" -S ceafft2d -T Algorithm_FFT2D)
# A blank and '-' inside one argument stay in its value: only the selected
# test runs, with Height read as 1.
vektest_unattended(quoted_value --out "<D>:[Height=1 -!x]" --no-out "Invalid key" --boxes 1
                   -- -D "Height=1 -!x" -S cfafft2d -T t_CCS_random)
# A command line longer than 1023 characters is refused with status 2 and
# writes no .sum.
string(REPEAT "a" 1100 vektest_unattended_long)
vektest_unattended(long_line --status 2 --out "so the run is refused" --no-sum
                   -- -D ${vektest_unattended_long} -c Summary)
# A run killed by its time limit has shown its banner and the header of the
# test it had started, and its .sum holds the banner.
vektest_unattended(killed --within 4 --status killed --out "--- Testing "
                   --out "│<T>est body : alg_img_dct_frw_roi" --sum "--- Testing "
                   -- -D "max_len=60" -S cs_dct -T alg_img_dct_frw_roi)

# A test that a read gives up as with "!e" on its own leaves the driver's
# line too: here each selected timing test, whose run-wide settings read
# the refused offset again.
vektest_unattended(giveup_line --out "keeps getting a value it cannot use"
                   --sum "-Test perfTest(\"vekShear\") ended without a result."
                   --boxes 0 --lines 2
                   -- -D "cacheLineOffset=99" -c Timing -S cmtgeom -f vekShear -f vekMirror)

# A DIB too large for an int to count is refused by the suite, naming its
# definition, before the library sees it: the test fails on that line.
vektest_unattended(dib_block
                   --out "DIB definition bc=32,w=40000,h=40000 is refused"
                   --no-out "VEK Status" --entries 1
                   -- -D "autoData=n" -D "customLoops=yes" -D "nLoops=1" -D "depth=1u"
                   -D "channels=GRAY" -D "size=40000x40000" -D "DIB_bitCount=32"
                   -c Timing -S cmtdib -f vekConvertFromDIB)

# A ROI whose offset and size pass the int range together ends its test
# (a box or the driver's line for each), no endless walk over it.
vektest_unattended(demo_roi_far --within 60 --entries 2 --no-out "VEK Status"
                   --out "SrcRoi=rx=2147483647 is refused"
                   -- -D "StandardDemo=n" -D "SrcRoi=rx=2147483647,ry=1,rw=2147483647,rh=2147483647"
                   -c Demo -S cmdalpha)
vektest_unattended(demo_roi_wide --within 60 --entries 2 --no-out "VEK Status"
                   --out "SrcRoi=rw=2147483647 is refused"
                   -- -D "StandardDemo=n" -D "SrcRoi=rx=100,ry=1,rw=2147483647,rh=5"
                   -c Demo -S cmdalpha)

# Size, tile and DIB lists of the timing tests, and the definition texts
# of the demonstrations: a value no image can hold is refused with a line
# that names it and given up as with "!e"; the test leaves the driver's
# line, and nothing blames the library.
set(vektest_timing_fixed -D "autoData=n" -D "customLoops=yes" -D "nLoops=1")
foreach(row
    "dib_size|DIB_size=2147483647x2147483647|-S;cmtdib;-f;vekTranslateDIB"
    "dib_bitcount|DIB_bitCount=-1|-S;cmtdib;-f;vekConvertToDIB"
    "size_tall|size=1x2147483647|-S;cmtrdc"
    "size_wide|size=2147483647x1|-S;cmtrdc"
    "tiles|tiles=2147483640x8|-S;cmtcorr"
    "template|templateSize=2147483647x2|-S;cmtcorr")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 define)
  list(SUBLIST row 2 -1 selection)
  vektest_unattended(timing_${name} --out "${define} is refused" --no-out "VEK Status"
                     --boxes 0 --lines 1
                     -- ${vektest_timing_fixed} -D "${define}" -c Timing ${selection})
endforeach()
foreach(row
    "size|SrcSize|w=2147483647,h=215"
    "mask|SrcMask|mw=2147483647,mh=2147483647"
    "maskroi|SrcMask_roi|mry=2147483647"
    "tile|SrcTileSize|tw=2147483647,th=8")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 key)
  list(GET row 2 value)
  vektest_unattended(demo_${name} --out "${key}=${value} is refused" --no-out "VEK Status"
                     --boxes 0 --lines 1
                     -- -D "StandardDemo=n" -D "${key}=${value}" -c Demo -S cmdalpha
                     -f vekAlphaComposite)
endforeach()

# An output file in a folder that does not exist is said once, at the
# start, on standard error (the check reads it with the console), and the
# run goes on to its end.
vektest_unattended(unopened_files --sum-path /nonexistent/f.sum
                   --out-once "?-e-TST-Output: cannot open the summary file /nonexistent/f.sum: No such file or directory"
                   --out-once "?-e-TST-Output: cannot open the listing /nonexistent/f.lst: No such file or directory"
                   --out-once "?-e-TST-Output: cannot open the performance file /nonexistent/f.csv: No such file or directory"
                   -- -l /nonexistent/f.lst -C /nonexistent/f.csv -c Summary)

# Random definition strings over a dozen short selections, fixed seed, each
# run under a time limit (tests/e2e/unattended_fuzz.sh).
set(VEKTEST_UNATTENDED_FUZZ_RUNS 240 CACHE STRING "Runs of the ctest unattended_fuzz")
add_test(NAME unattended_fuzz
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../unattended_fuzz.sh
                 ${VEKTEST_UNATTENDED_FUZZ_RUNS} 49 20
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(unattended_fuzz PROPERTIES TIMEOUT 600)

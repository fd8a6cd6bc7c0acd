# End-to-end runs of vektest in batch mode (DESIGN.md, Tests of our own).
# Every registered test runs in CI through its family's runs, with -D
# settings that make the data sets fewer or smaller where the default run is
# long (the default run then carries the label full, which CI leaves out); a
# fault library's run selects only the tests it must make FAIL.
#
# A new run: one vektest_e2e() (or vektest_says()) line in its family's file,
# tests/e2e/families/<family>.cmake; a new family's file is picked up by the
# glob at the end of this one.
#
#   vektest_e2e(NAME <name> COUNT <n|any> ARGS <selection...>
#               [PRELOAD fault_<name>] [EXPECT_FAIL]
#               [VEK_ERRORS_ALLOWED] [PROGRAM <test program target>]
#               [EXPECT_TEXT <text>] [EXPECT_WARN <function...>]
#               [EXPECT_FAILS <function...> ERROR_LINES <regex>]
#               [LABELS <label...>])
#
# Runs `vektest -B "" -m -s e2e_<name>.sum <selection...>` from <build>/bin and
# checks the run's .sum file: COUNT result boxes, every one OK (or, with
# EXPECT_FAIL, at least one FAIL), and no "VEK Error" line in the output
# unless VEK_ERRORS_ALLOWED (for tests that make invalid calls on purpose).
# PRELOAD puts a fault of tests/faults/ in front of libvek (fault_<name>: the
# set library that holds it, with VEKTEST_FAULT=<name>); such a run normally
# goes with EXPECT_FAIL. PROGRAM runs a test program of ours built in
# <build>/bin in place of vektest. EXPECT_TEXT is a text the output
# or the .sum must hold. EXPECT_WARN names the functions whose result boxes
# must say WARNING (a warning the test declares by construction); every
# other box must still say OK. EXPECT_FAILS names the functions whose boxes
# must say FAIL (a failure known and left open), and ERROR_LINES an extended
# regular expression that every error line of the .sum, read as "Test No
# <n>: <line>" with the data set it follows, must match, so that no other
# failure hides behind the known one. LABELS: `full` marks a long default run that CI
# leaves to `ctest -L full`.
#
#   vektest_says(NAME <name> TEXT <regex> ARGS <arguments...>
#                [ENV <env arguments...>] [DIR <directory>])
#
# Runs `vektest <arguments...>` from <build>/bin (or DIR) without standard
# input, under `env <env arguments...>` (`-u DISPLAY`, `NAME=value`), and
# passes when it ends within a minute (five in a sanitizer build) with the
# text in its output (standard output and error together).
set(VEKTEST_E2E_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_sum.sh)

function(vektest_e2e)
  cmake_parse_arguments(E2E "EXPECT_FAIL;VEK_ERRORS_ALLOWED"
                        "NAME;COUNT;PRELOAD;PROGRAM;EXPECT_TEXT;ERROR_LINES"
                        "ARGS;LABELS;EXPECT_WARN;EXPECT_FAILS" ${ARGN})
  if(NOT E2E_NAME OR NOT DEFINED E2E_COUNT)
    message(FATAL_ERROR "vektest_e2e: NAME and COUNT are required")
  endif()
  set(expect ok)
  if(E2E_EXPECT_FAIL)
    set(expect fail)
  endif()
  set(vekerr no)
  if(E2E_VEK_ERRORS_ALLOWED OR E2E_PRELOAD)
    set(vekerr yes)
  endif()
  set(preload "")
  set(choice -u VEKTEST_FAULT)
  if(E2E_PRELOAD)
    vektest_fault(${E2E_PRELOAD} preload)
    set(choice ${preload_ENV})
  endif()
  set(program ./vektest)
  if(E2E_PROGRAM)
    set(program "$<TARGET_FILE:${E2E_PROGRAM}>")
  endif()
  string(REPLACE ";" " " warn "${E2E_EXPECT_WARN}")
  string(REPLACE ";" " " fails "${E2E_EXPECT_FAILS}")
  add_test(NAME e2e_${E2E_NAME}
           COMMAND ${VEKTEST_ENV_PROGRAM} ${choice} "VEKTEST_PROGRAM=${program}"
                   "VEKTEST_EXPECT_TEXT=${E2E_EXPECT_TEXT}" "VEKTEST_EXPECT_WARN=${warn}"
                   "VEKTEST_EXPECT_FAILS=${fails}" "VEKTEST_ERROR_LINES=${E2E_ERROR_LINES}"
                   bash ${VEKTEST_E2E_CHECK} ${E2E_NAME} ${E2E_COUNT} ${expect}
                   "${preload}" ${vekerr} -- ${E2E_ARGS}
           WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
  set_tests_properties(e2e_${E2E_NAME} PROPERTIES TIMEOUT 1800)
  if(E2E_LABELS)
    set_tests_properties(e2e_${E2E_NAME} PROPERTIES LABELS "${E2E_LABELS}")
  endif()
endfunction()

#   vektest_sanitizer_skip(NAME <name> REASON <text>)
#
# Declares e2e_<name> as a run that a sanitizer build skips, printing why:
# for runs whose point is a processor exception raised on purpose, which the
# sanitizers report (and may handle) before the suite's guard sees it.
function(vektest_sanitizer_skip)
  cmake_parse_arguments(SKIP "" "NAME;REASON" "" ${ARGN})
  add_test(NAME e2e_${SKIP_NAME}
           COMMAND ${CMAKE_COMMAND} -E echo "skipped in a sanitizer build: ${SKIP_REASON}")
  set_tests_properties(e2e_${SKIP_NAME} PROPERTIES
                       SKIP_REGULAR_EXPRESSION "skipped in a sanitizer build")
endfunction()

function(vektest_says)
  cmake_parse_arguments(SAYS "" "NAME;TEXT;DIR" "ARGS;ENV" ${ARGN})
  if(NOT SAYS_DIR)
    set(SAYS_DIR ${VEKTEST_RUN_DIR})
  endif()
  add_test(NAME says_${SAYS_NAME}
           COMMAND env ${SAYS_ENV} bash -c "exec \"$0\" \"$@\" </dev/null 2>&1"
                   $<TARGET_FILE:vektest> ${SAYS_ARGS}
           WORKING_DIRECTORY ${SAYS_DIR})
  # A sanitizer build runs several times slower: it gets five minutes.
  set(timeout 60)
  if(VEKTEST_SANITIZE)
    set(timeout 300)
  endif()
  set_tests_properties(says_${SAYS_NAME} PROPERTIES TIMEOUT ${timeout}
                       PASS_REGULAR_EXPRESSION "${SAYS_TEXT}")
endfunction()

# tools/run.sh, the README's main command: the timing class alone under the
# short profile, every other test in a second call at its defaults (the
# script prints its vektest calls instead of building and running them).
add_test(NAME run_script_calls
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_default_check.sh
                 ${PROJECT_SOURCE_DIR}/tools/run.sh)

# The empty selection: the driver still prints its banner and closing line.
vektest_e2e(NAME empty COUNT 0 ARGS -c NoSuchClass)
# The function summary registered last by main.
vektest_e2e(NAME summary COUNT 1 ARGS -c Summary)
# The compositing algorithm tests against the library's compositing.
vektest_e2e(NAME alpha COUNT 5 ARGS -S cgaalpha)
# The compositing demonstrations run through without windows.
vektest_e2e(NAME alpha_demo COUNT 2 ARGS -T "Demo_AlphaComposite*")
# A 16u constant scaled product in signed arithmetic fails them.  (A fault
# that honours source A's mask in compositing goes unseen: the tests put the
# same mask on A and on the destination.)
vektest_e2e(NAME alpha_sscale16 COUNT 1 ARGS -T Tst_MultiplySScale PRELOAD fault_alpha_sscale16
            EXPECT_FAIL)
# A compositing call that throws a C++ exception fails its test with the
# exception named; the tests after it still run and the .sum ends whole.
vektest_e2e(NAME alpha_throw COUNT 5 ARGS -S cgaalpha PRELOAD fault_alpha_throw EXPECT_FAIL
            EXPECT_TEXT "C++ exception")
# The thrown exception leaves the body before it frees its images, so
# that run leaks them by design: a sanitizer build runs it without leak
# detection (its other checks stay on).
if(VEKTEST_SANITIZE)
  set_tests_properties(e2e_alpha_throw PROPERTIES
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0")
endif()
# The eleven noise-generator tests on two seeds of the suite's generator:
# every data set in the full runs, one data set each in CI. (-c keeps the
# noise demonstration and the noise timing test out: they call the same
# function.)
vektest_e2e(NAME noise COUNT 11 ARGS -D "seed=12345" -c Algorithm -f vekNoiseImage LABELS full)
vektest_e2e(NAME noise_seed777 COUNT 11 ARGS -D "seed=777" -c Algorithm -f vekNoiseImage
            LABELS full)
vektest_e2e(NAME noise_short COUNT 11 ARGS -D seed=12345 -D setNumber=1 -c Algorithm
            -f vekNoiseImage)
vektest_e2e(NAME noise_seed777_short COUNT 11 ARGS -D seed=777 -D setNumber=2 -c Algorithm
            -f vekNoiseImage)
# Those two sets are 8u (16u for the pair and Gaussian tests) in pixel
# order, plain, without mask or ROI. One set each of the other depths and
# layouts: 48 every layout at once (the first-match tests' last), 64 8s
# with a mask and a ROI, 126 16u tiled with a ROI, 176 16s tiled in plane
# order, 234 and 287 the moments' 32f and 32s, tiled and masked (a test
# whose sets end before the number gives no result box).
foreach(set "48;11" "64;9" "126;9" "176;9" "234;7" "287;7")
  list(GET set 0 number)
  list(GET set 1 boxes)
  vektest_e2e(NAME noise_set${number} COUNT ${boxes} ARGS -D seed=12345 -D setNumber=${number}
              -c Algorithm -f vekNoiseImage)
endforeach()
# A 15-bit uniform generator repeats its first value early; a Gaussian with
# 1.3 times the deviation misses the normal moments.
vektest_e2e(NAME noise_uniform15 COUNT 1 ARGS -D "seed=12345" -T cvRandUniFirstMatch
            PRELOAD fault_noise_uniform15 EXPECT_FAIL)
vektest_e2e(NAME noise_gauss13 COUNT 1 ARGS -D "seed=12345" -T cvRandGaussMu
            PRELOAD fault_noise_gauss13 EXPECT_FAIL)
# The product of packed spectra.  The test passes a relative C norm up to
# 2.0, so of a last column paired wrongly it sees only the in-place runs of
# 32s and 32f, where the column is formed again from the products.
vektest_e2e(NAME mpy COUNT 1 ARGS -T "t_MpyRCPack2D*")
vektest_e2e(NAME mpy_lastcol COUNT 1 ARGS -T "t_MpyRCPack2D*" PRELOAD fault_mpy_lastcol EXPECT_FAIL)
# The spectrum product with the typed sizes' defaults: 64 x 64 images and a
# 30 x 25 ROI at (5, 16).
vektest_e2e(NAME mpy_typed COUNT 1 ARGS -D "Random_Param=N" -T "t_MpyRCPack2D*")

# The arithmetic and logic algorithm tests against the library's own
# arithmetic, with their default data sets and with other pictures, tilings
# and masks given through definitions. (CMake splits a ";" inside an
# argument, so each selection is its own option; vektest joins them.) CI
# runs the default data sets on two tilings of the four.
vektest_e2e(NAME arith COUNT 20 ARGS -T t_AlgoMonadic -T t_AlgoDyadic LABELS full)
vektest_e2e(NAME arith_short COUNT 20 ARGS -D _tilingFlags=nn,tt -T t_AlgoMonadic -T t_AlgoDyadic)
vektest_e2e(NAME arith_random COUNT 20 ARGS -D autoData=n -D Picture=random -D PictureA=random
            -D PictureB=random -D _tilingFlags=nn,tt -T t_AlgoMonadic -T t_AlgoDyadic)
vektest_e2e(NAME arith_smooth COUNT 20 ARGS -D autoData=n -D Picture=smooth -D PictureA=smooth
            -D _maskFlags=y -T t_AlgoMonadic -T t_AlgoDyadic)
# An 8u AddS that wraps, an Add that ignores source B's mask, a logical 8s
# RShiftS and a Not that writes the alpha channel without a channel of
# interest each fail their test.
vektest_e2e(NAME arith_addswrap COUNT 1 ARGS -T t_AlgoMonadic -f vekAddS PRELOAD fault_arith_addswrap EXPECT_FAIL)
vektest_e2e(NAME arith_dyadmask COUNT 1 ARGS -T t_AlgoDyadic -f vekAdd PRELOAD fault_arith_dyadmask EXPECT_FAIL)
vektest_e2e(NAME arith_rshift8s COUNT 1 ARGS -T t_AlgoMonadic -f vekRShiftS PRELOAD fault_arith_rshift8s EXPECT_FAIL)
vektest_e2e(NAME arith_alpha COUNT 1 ARGS -T t_AlgoMonadic -f vekNot PRELOAD fault_arith_alpha EXPECT_FAIL)

# Runs without a person end by themselves: a navigating batch answer or
# definition moves the walk once per test, then the read gives up.
vektest_says(NAME nav_batch_retry TEXT "would bring the run back to this test again"
             ARGS -B "!r" -m -f vekMpyRCPack2D)
vektest_says(NAME nav_batch_previous TEXT "would bring the run back to this test again"
             ARGS -B "!p" -m -f vekMpyRCPack2D)
vektest_says(NAME nav_batch_top TEXT "would bring the run back to this test again"
             ARGS -B "!t" -m -f vekMpyRCPack2D)
vektest_says(NAME nav_define_retry TEXT "would bring the run back to this test again"
             ARGS -B "" -D "!r" -m -f vekMpyRCPack2D)
# A summary that cannot be written is said on stderr.
vektest_says(NAME sum_unwritable TEXT "cannot write the summary file /dev/full: "
             ARGS -B "" -m -s /dev/full -T Tst_MultiplySScale)
# An interactive run that has no display to show its windows on says so
# once and goes on without them (the '.' stands for the line's ';', which
# would split a test's expected text into two alternatives).
set(no_display_line "\\?-w-TST-Display: no display could be opened \\(DISPLAY is not set\\), so no window or message box is shown. the run goes on without them\n")
vektest_says(NAME no_display ENV -u DISPLAY TEXT "${no_display_line}"
             ARGS -m -T t_DemoHisto -f vekContrastStretch)
# A demonstration that warns ends with a box on a display; without one the
# box is not shown and its text is said nowhere, as the line above says.
vektest_says(NAME no_display_no_box ENV -u DISPLAY TEXT "${no_display_line}"
             ARGS -m -s says_no_display_no_box.sum -c Demo -f vekBlur -D ShowLevel=a)
set_tests_properties(says_no_display_no_box PROPERTIES FAIL_REGULAR_EXPRESSION "vekViewer")
# A picture that cannot be read, the run started outside bin/: the path
# tried, the working directory and where the pictures are looked for.
vektest_says(NAME picture_unread DIR ${CMAKE_BINARY_DIR}
             TEXT "cannot read the picture g256.bmp \\(cannot open g256.bmp\\) from the working directory ${CMAKE_BINARY_DIR}: vektest reads its pictures from the directory it runs in and from \\.\\./testdata/ of it"
             ARGS -B "" -m -S cxarle)
# A typed ROI that its offsets put outside the images blames the offset.
vektest_says(NAME mpy_roi_offset TEXT "xOff keeps getting a value it cannot use"
             ARGS -B "" -m -s says_mpy_roi_offset.sum
             -D "Random_Param=N" -D "width=8" -D "height=8" -D "wRoi=4" -D "hRoi=4"
             -D "xOff=6" -D "yOff=6" -f vekMpyRCPack2D)

# Each test family declares its own runs in a file of its own.
file(GLOB VEKTEST_E2E_FAMILIES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/families/*.cmake)
foreach(f ${VEKTEST_E2E_FAMILIES})
  include(${f})
endforeach()

# The README's examples of the command line, run as written there.
# A letter that takes a value takes it and, unused, ignores it; a word after
# a letter that takes no value ends the command line, and the options before
# it alone select.
vektest_e2e(NAME option_unused_value COUNT 2 ARGS -f vekWtInitUserTaps -F vekMpyRCPack2D)
foreach(letter e G)
  vektest_e2e(NAME option_word_after_${letter} COUNT 2
              ARGS -f vekWtInitUserTaps -${letter} vekAddS -f vekMpyRCPack2D
              EXPECT_TEXT "?-TestSystem-Invalid command")
endforeach()
# -d, shown by -h without a value, takes one.
vektest_e2e(NAME option_d_value COUNT 2 ARGS -d vekAddS -f vekWtInitUserTaps)
# An answer is read as a number from its start: a word is no number, a
# number with more after it is its leading number (a width of 1 puts the
# ROI outside the images), a number past an int is refused.
vektest_says(NAME readme_width_word TEXT "\\?-w-TST-Read: Source undefined\nEnter width, int, \\[64\\]"
             ARGS -B "" -m -s says_readme_width_word.sum -f vekMpyRCPack2D
             -D "Random_Param=N$<SEMICOLON>width=abc")
vektest_says(NAME readme_width_leading TEXT "The ROI 30x25 at \\(5,16\\) does not lie inside images of 1x64"
             ARGS -B "" -m -s says_readme_width_leading.sum -f vekMpyRCPack2D
             -D "Random_Param=N$<SEMICOLON>width=1e3")
# A bound a test limits is refused by name, three times, then given up and
# the test ends without a result.
string(REPEAT "\\?-w-TST-Read: wmax=2147483647 is refused: at most 1073741759 keeps this test's loops and images within the int range\n"
       3 refusals)
vektest_says(NAME readme_bound_refused
             TEXT "${refusals}\\?-w-TST-Read: wmax keeps getting a value it cannot use. giving up as with \"!e\"\n.*-Test t_zoom[^\n]* ended without a result"
             ARGS -B "" -m -s says_readme_bound.sum -f vekZoom -D wmax=2147483647)
vektest_says(NAME readme_width_range TEXT "\\?-w-TST-Read: Illegal format\nEnter width, int, \\[64\\]"
             ARGS -B "" -m -s says_readme_width.sum -f vekMpyRCPack2D
             -D "Random_Param=N$<SEMICOLON>width=99999999999")
vektest_says(NAME readme_empty_depth
             TEXT "\ndepth: nothing was chosen, so there is no layout to time\n.*-Test perfTest\\(\"vekAddS\"\\) ended without a result"
             ARGS -B "" -m -s says_readme_depth.sum -c Timing -f vekAddS -D "autoData=n$<SEMICOLON>depth=")

# Bit reduction: vekReduceBits against the suite's reference after blurring
# and shrinking both, on the automatic data sets (all 6 000 cases) and on the
# manual data sets below, and on tiled images against its own plain result
# (caaredb, "nTests = 12").
vektest_e2e(NAME reducebits_auto COUNT 2 ARGS -T Algo_ReduceBits -T caaredb
            EXPECT_TEXT "nTests = 12")
# One manual data set per depth pair and dither kind that the automatic data
# sets hold, each through the reference comparison.
foreach(set
    "sDepth=32s dDepth=8u dT=None nChannels=3"
    "sDepth=32s dDepth=32s dT=FS levels=33 nChannels=4"
    "sDepth=16u dDepth=16u dT=JJH levels=65 noise=1 nChannels=3"
    "sDepth=16u dDepth=8u dT=Stuckey levels=3 noise=1 nChannels=1"
    "sDepth=32s dDepth=16u dT=Bayer levels=65 nChannels=4 dataOrder=pl"
    "sDepth=8u dDepth=1u dT=FS levels=2 noise=1 nChannels=1"
    "sDepth=8u dDepth=1u dT=Bayer levels=2 noise=1 nChannels=1")
  string(MAKE_C_IDENTIFIER "${set}" id)
  string(REGEX REPLACE "_+" "_" id "${id}")
  separate_arguments(defs UNIX_COMMAND "${set}")
  set(args -D whichData=M)
  foreach(d IN LISTS defs)
    list(APPEND args -D ${d})
  endforeach()
  vektest_e2e(NAME reducebits_${id} COUNT 1 ARGS ${args} -T Algo_ReduceBits)
endforeach()

# A reduction whose error diffusion starts afresh in every tile fails the
# tiled test; one that shifts a signed 32s value into 8u without the offset
# of 2^31 fails the comparison with the reference (automatic data sets).
vektest_e2e(NAME reducebits_tilefresh COUNT 1 ARGS -T caaredb
            PRELOAD fault_reducebits_tilefresh EXPECT_FAIL)
vektest_e2e(NAME reducebits_signed32 COUNT 1
            ARGS -D whichData=M -D sDepth=32s -D dDepth=8u -D dT=None -D nChannels=3
            -T Algo_ReduceBits
            PRELOAD fault_reducebits_signed32 EXPECT_FAIL)
# A reduction that ignores the noise dithers without jitter: the automatic
# data sets catch it in their 8u cases of 65 levels and noise 1, where the
# library and the reference jitter alike.
vektest_e2e(NAME reducebits_nonoise COUNT 1 ARGS -T Algo_ReduceBits
            PRELOAD fault_reducebits_nonoise EXPECT_FAIL)

# A reduction that reads through a null pointer on tiled images: caaredb
# prints the two exception lines after its console lines, ends FAIL naming
# the exception, and the next selected test still runs and passes.
if(VEKTEST_SANITIZE)
  vektest_sanitizer_skip(NAME reducebits_exception
                         REASON "the reduction reads through a null pointer on purpose, which the sanitizers report before the suite's guard")
else()
vektest_fault(fault_reducebits_nullread fault)
add_test(NAME e2e_reducebits_exception
         COMMAND ${VEKTEST_ENV_PROGRAM} ${fault_ENV} bash -c "
bash \"$1\" reducebits_exception 2 fail \"$2\" yes -- -T caaredb -T cvRandUniMu || exit 1
out=e2e_reducebits_exception.out sum=e2e_reducebits_exception.sum
grep -qx ' Error Inside.' $out || { echo 'no \"Error Inside.\" line'; exit 1; }
grep -qx ' There was the exception \"Access violation\"' $out || { echo 'no exception line'; exit 1; }
grep -a '<R>esult' $sum | head -1 | grep -q 'Access violation *FAIL' || { echo 'no exception result'; exit 1; }
grep -a '<R>esult' $sum | sed -n 2p | grep -q 'OK *║' || { echo 'the next test did not pass'; exit 1; }
echo 'e2e reducebits_exception: the guard caught it'
" _ ${VEKTEST_E2E_CHECK} ${fault}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(e2e_reducebits_exception PROPERTIES TIMEOUT 300)
endif()

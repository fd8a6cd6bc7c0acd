# The DCT tests: the 13 tests of cs_dct and the 4 of cbadct2d against
# libvek's vekDCT2D (about 5 s and 8 s).
vektest_e2e(NAME dct COUNT 13 ARGS -S cs_dct)
vektest_e2e(NAME dct_fp COUNT 4 ARGS -S cbadct2d)

set(DCT_CHECK ${CMAKE_CURRENT_LIST_DIR}/dct_check.sh)

# The IEEE 1180 harness ends OK whatever it measures: its report must hold
# no "FAILS" and a zero inverse of the zero block in all six conditions.
add_test(NAME e2e_dct_ieee_report COMMAND bash ${DCT_CHECK} ieee
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

# A 16u destination stored without saturation fails the tests whose
# destinations are 16u; a transform of the alpha channel without a ROI
# that selects it fails the alpha-channel test.
vektest_e2e(NAME dct_wrap16u_frw_roi COUNT 1 ARGS -T alg_img_dct_frw_roi
            PRELOAD fault_dct_wrap16u EXPECT_FAIL)
vektest_e2e(NAME dct_wrap16u_offset COUNT 2
            ARGS -T alg_offset_img_dct_frw_roi -T alg_offset_img_dct_inv_roi
            PRELOAD fault_dct_wrap16u EXPECT_FAIL)
vektest_e2e(NAME dct_alpha COUNT 1 ARGS -T flg_image_dct PRELOAD fault_dct_alpha EXPECT_FAIL)

# Integer results truncated instead of rounded stay within every tolerance
# of the registered tests (an error below 1 against 3 and 9), so their
# result boxes stay OK: the fault is uncatchable there. The IEEE report
# says "FAILS" (mean square errors near 0.5 against 0.06), and the unit
# test of the 8x8 inverse fails (tests/faults/dct_trunc.cmake).
vektest_e2e(NAME dct_trunc_boxes_ok COUNT 13 ARGS -S cs_dct PRELOAD fault_dct_trunc)
vektest_fault(fault_dct_trunc fault)
add_test(NAME e2e_dct_trunc_ieee_report
         COMMAND ${VEKTEST_ENV_PROGRAM} ${fault_ENV} bash ${DCT_CHECK} ieee ${fault}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(e2e_dct_trunc_ieee_report PROPERTIES WILL_FAIL TRUE)

# The bodies the DCT file does not register, in a program of our own: the
# two relative-accuracy tables and the timing table "dct_tim.csv".
add_executable(vektest_dct ${CMAKE_SOURCE_DIR}/tests/dctextra/main.cpp)
target_link_libraries(vektest_dct PRIVATE vektestlib)
set_target_properties(vektest_dct PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
target_link_options(vektest_dct PRIVATE "-Wl,--enable-new-dtags")
vektest_e2e(NAME dct_accuracy COUNT 2 PROGRAM vektest_dct ARGS -c Accuracy
            EXPECT_TEXT "[064x064]")
add_test(NAME e2e_dct_timing COMMAND bash ${DCT_CHECK} timing $<TARGET_FILE:vektest_dct>
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

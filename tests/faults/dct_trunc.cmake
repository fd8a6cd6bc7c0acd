# With a vekDCT2D that truncates its integer results in front of libvek,
# the unit test of the 8x8 16s inverse after IEEE Std 1180-1990 must fail.
vektest_fault(fault_dct_trunc fault)
add_test(NAME fault_dct_trunc_ieee
         COMMAND vek_unit --gtest_filter=*VekDctIeee1180*)
set_tests_properties(fault_dct_trunc_ieee PROPERTIES
  ENVIRONMENT "LD_PRELOAD=${fault};${fault_ENV}"
  WORKING_DIRECTORY ${VEKTEST_RUN_DIR}
  WILL_FAIL TRUE)

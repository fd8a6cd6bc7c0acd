# With a vekReduceBits that ignores the noise in front of libvek, the
# element-for-element comparison with the suite's reference must fail.
vektest_fault(fault_reducebits_nonoise fault)
add_test(NAME fault_reducebits_nonoise
         COMMAND family_unit --gtest_filter=*RbitsRef.*)
set_tests_properties(fault_reducebits_nonoise PROPERTIES
  ENVIRONMENT "LD_PRELOAD=${fault};${fault_ENV}"
  WORKING_DIRECTORY ${VEKTEST_RUN_DIR}
  WILL_FAIL TRUE)

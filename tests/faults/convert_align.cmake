# With a vekConvert that ignores the destination's alignment in front of
# libvek, the builder's test of images copied into another alignment must
# fail.
vektest_fault(fault_convert_align fault)
add_test(NAME fault_convert_align
         COMMAND heap_unit --gtest_filter=*Alignment*)
set_tests_properties(fault_convert_align PROPERTIES
  ENVIRONMENT "LD_PRELOAD=${fault};${fault_ENV}"
  WORKING_DIRECTORY ${VEKTEST_RUN_DIR}
  WILL_FAIL TRUE)

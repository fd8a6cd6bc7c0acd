# With maximum and minimum filters whose window is mirrored about the
# anchor in front of libvek, the unit test of the window's place must fail
# (the planted-extreme tests of vektest cannot see it: e2e_cnanlf_mirroranchor).
vektest_fault(fault_nlf_mirroranchor fault)
add_test(NAME fault_nlf_mirroranchor
         COMMAND vek_unit --gtest_filter=*AnchorPlacesTheWindow*)
set_tests_properties(fault_nlf_mirroranchor PROPERTIES
  ENVIRONMENT "LD_PRELOAD=${fault};${fault_ENV}"
  WORKING_DIRECTORY ${VEKTEST_RUN_DIR}
  WILL_FAIL TRUE)

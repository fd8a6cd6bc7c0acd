# vektest_badargs: the bad-argument tests that main does not register, in a
# program of their own, built next to vektest so that it finds libvek the
# same way.
add_executable(vektest_badargs ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(vektest_badargs PRIVATE vektestlib)
set_target_properties(vektest_badargs PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
target_link_options(vektest_badargs PRIVATE "-Wl,--enable-new-dtags")

if(COMMAND vektest_e2e)
  # The four colour-twist tests: NULL records and data, scaling values
  # outside 0..31, and the layouts, depths, orders and origins that the
  # integer and floating-point twists refuse.
  vektest_e2e(NAME badargs_twist COUNT 4 PROGRAM vektest_badargs ARGS -c BadArgs -S cjbtwist)
  # The four get-moment tests, on a moment state that nothing has filled.
  vektest_e2e(NAME badargs_getm COUNT 4 PROGRAM vektest_badargs ARGS -c BadArgs -S cjbgetm)
  # The program's whole class.
  vektest_e2e(NAME badargs_program_class COUNT 8 PROGRAM vektest_badargs ARGS -c BadArgs)
  # The two image twists take their order check from libvek's walker: one
  # that never compares data orders fails them (e2e_badargs_walkorder runs
  # the rest of the class).
  vektest_e2e(NAME badargs_program_walkorder COUNT 8 PROGRAM vektest_badargs ARGS -c BadArgs
              PRELOAD fault_badargs_walkorder
              EXPECT_FAILS vekApplyColorTwist vekColorTwistFP)
endif()

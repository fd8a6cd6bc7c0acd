# Windows on a real display: the test starts an Xvfb server of its own and
# is skipped where Xvfb is not installed (exit code 77).
find_package(X11)
if(X11_FOUND)
  add_executable(x11_windows_test ${CMAKE_CURRENT_LIST_DIR}/x11_display.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/x11_windows_test.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/x11_demo_test.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/x11_operator_test.cpp)
  target_link_libraries(x11_windows_test PRIVATE vektestlib X11::X11 GTest::gtest)
  target_compile_definitions(x11_windows_test PRIVATE VEKTEST_BINARY_DIR="${VEKTEST_RUN_DIR}")
  # Compiled as the unit-test programs are (tests/CMakeLists.txt), on their
  # precompiled GoogleTest, which most of its compile time went to parsing.
  # The header holds only when the options and definitions it was made with
  # are the same: it was compiled for position-independent objects (a
  # program's own sources compile for a position-independent executable
  # unless told) with the unit tests' source directory defined.
  if(VEKTEST_UNIT_PCH)
    target_precompile_headers(x11_windows_test REUSE_FROM ${VEKTEST_UNIT_PCH})
    target_compile_options(x11_windows_test PRIVATE -fPIC)
    target_compile_definitions(x11_windows_test PRIVATE VEKTEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
  set_target_properties(x11_windows_test PROPERTIES BUILD_RPATH "${VEKTEST_RUN_DIR}")
  # The demonstrations' run needs the program, and the error box's run a
  # fault library.
  vektest_fault(fault_arith_addswrap fault)
  add_dependencies(x11_windows_test vektest fault_arith_addswrap)
  target_compile_definitions(x11_windows_test PRIVATE VEKTEST_FAULT_ADDSWRAP="${fault}")
  # The window tests mostly wait (on their display, their timers, the
  # demonstrations' pauses): a cost starts them among the long runs, whose
  # work fills their waits, instead of last, where a run would end on them
  # with its processors idle.
  gtest_discover_tests(x11_windows_test WORKING_DIRECTORY ${VEKTEST_RUN_DIR} NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 COST 3)
endif()

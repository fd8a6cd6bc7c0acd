# The solver that derived libvek's stored coiflet taps, run again to show it
# still gives them: seconds of work, so label full (CI leaves it out).
add_executable(coiflet_derive ${CMAKE_CURRENT_LIST_DIR}/coiflet_derive_test.cpp)
target_link_libraries(coiflet_derive PRIVATE GTest::gtest GTest::gtest_main)
add_test(NAME coiflet_derive COMMAND coiflet_derive)
set_tests_properties(coiflet_derive PROPERTIES LABELS full TIMEOUT 600)

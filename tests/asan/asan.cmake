# The kernel printers under AddressSanitizer. kernel_print_asan must pass
# against libvek; with the fault library whose vekGetConvKernel hands back
# the kernel's own array in front of libvek, the same program must end in
# the sanitizer's heap-use-after-free report (a plain failure, or a program
# that does not start, is not enough).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(kernel_print_asan ${CMAKE_CURRENT_LIST_DIR}/kernel_print_asan.cpp)
  target_compile_options(kernel_print_asan PRIVATE -fsanitize=address -fno-omit-frame-pointer)
  # The runtime linked in keeps it first, whatever LD_PRELOAD puts in front.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(kernel_print_asan PRIVATE -fsanitize=address -static-libasan)
  else()
    target_link_options(kernel_print_asan PRIVATE -fsanitize=address)
  endif()
  target_link_libraries(kernel_print_asan PRIVATE vektestlib GTest::gtest GTest::gtest_main)
  set_target_properties(kernel_print_asan PROPERTIES BUILD_RPATH "${VEKTEST_RUN_DIR}")

  add_test(NAME kernel_print_asan COMMAND kernel_print_asan
           WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
  set_tests_properties(kernel_print_asan PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0")

  if(TARGET fault_kernel_ownarray)
    add_test(NAME fault_kernel_ownarray COMMAND kernel_print_asan
             --gtest_filter=*ReadBackValuesOutliveTheKernel*
             WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
    set_tests_properties(fault_kernel_ownarray PROPERTIES
      ENVIRONMENT "LD_PRELOAD=$<TARGET_FILE:fault_kernel_ownarray>;ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"
      PASS_REGULAR_EXPRESSION "AddressSanitizer: heap-use-after-free")
  endif()
endif()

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
    vektest_fault(fault_kernel_ownarray fault)
    add_test(NAME fault_kernel_ownarray COMMAND kernel_print_asan
             --gtest_filter=*ReadBackValuesOutliveTheKernel*
             WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
    set_tests_properties(fault_kernel_ownarray PROPERTIES
      ENVIRONMENT "LD_PRELOAD=${fault};${fault_ENV};ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"
      PASS_REGULAR_EXPRESSION "AddressSanitizer: heap-use-after-free")
  endif()
endif()

# libvek's unit tests once more, against the sanitized build of libvek
# (vek/CMakeLists.txt): the sanitizers' runtime goes in first, the unit-test
# program itself stays as built. A report, a leak included, fails the run;
# LoadedLibrary.IsTheBuildTheRunNames fails the run that holds it when the
# sanitized build is not the libvek that was loaded (every run has the same
# environment).
if(TARGET vek_sanitized AND TARGET vek_unit)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE VEKTEST_LIBASAN OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(VEKTEST_SANITIZED_RUN_ENV
      "LD_LIBRARY_PATH=${VEKTEST_RUN_DIR}/sanitized"
      "VEKTEST_LIBVEK_DIR=${VEKTEST_RUN_DIR}/sanitized"
      "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  # One run per part of vek_unit (tests/CMakeLists.txt), side by side: the
  # whole program in one process under the sanitizers was the longest run of
  # all. Together the parts hold every test of vek_unit.
  set(runs ${vek_unit_PARTS})
  if(NOT runs)
    set(runs vek_unit)
  endif()
  foreach(prog ${runs})
    add_test(NAME ${prog}_sanitized COMMAND ${prog} --gtest_brief=1
             WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
    # Each is one of the longest runs, whichever tests its part holds: they
    # start first (tests/costs.cmake).
    set_tests_properties(${prog}_sanitized PROPERTIES COST 40
      ENVIRONMENT "${VEKTEST_SANITIZED_RUN_ENV};LD_PRELOAD=${VEKTEST_LIBASAN}")
  endforeach()
  # A vekSet that fills rows past the image's data, which the test's own
  # checks do not see: the run ends in the sanitizer's report, made by
  # libvek's own instrumented write (its first frame lies in vek/src).
  if(TARGET fault_sanitized_setpastend)
    vektest_fault(fault_sanitized_setpastend fault)
    add_test(NAME fault_sanitized_setpastend COMMAND vek_unit
             --gtest_filter=ErrorProtocol.CorrectCallsLeaveTheStatusAsTheyFoundIt
             WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
    set_tests_properties(fault_sanitized_setpastend PROPERTIES
      ENVIRONMENT "${VEKTEST_SANITIZED_RUN_ENV};LD_PRELOAD=${VEKTEST_LIBASAN}:${fault};${fault_ENV}"
      PASS_REGULAR_EXPRESSION "AddressSanitizer: heap-buffer-overflow.*WRITE of size [0-9]+ at 0x[0-9a-f]+ thread T0\n +#0 0x[0-9a-f]+ in [^\n]*/vek/src/")
  endif()
endif()

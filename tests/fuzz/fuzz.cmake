# Fuzzing of the BMP readers. With clang the target is a libFuzzer program
# under the address and undefined-behaviour sanitizers; without it, the
# same source runs a deterministic mutation loop over the seed pictures.
# Either runs as the ctest bmpfile_fuzz for VEKTEST_FUZZ_SECONDS (label full)
# and, in CI, as bmpfile_fuzz_short on VEKTEST_FUZZ_RUNS inputs.
set(VEKTEST_FUZZ_SECONDS 20 CACHE STRING "Seconds the ctest bmpfile_fuzz runs")
set(VEKTEST_FUZZ_RUNS 10000 CACHE STRING "Inputs the ctest bmpfile_fuzz_short takes")
# libFuzzer comes with clang only: the fuzz target alone compiles with
# clang++, where it is installed; everything else, with the project's compiler.
find_program(VEKTEST_CLANGXX NAMES clang++)

set(fuzz_src ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/bmpfile_fuzz.cpp)
set(fuzz_lib ${CMAKE_SOURCE_DIR}/src/heap/bmpfile.cpp)
set(fuzz_bin ${VEKTEST_RUN_DIR}/bmpfile_fuzz)
set(fuzz_seeds ${VEKTEST_RUN_DIR}/bmpfuzz-seeds)

if(VEKTEST_CLANGXX)
  add_custom_command(
    OUTPUT ${fuzz_bin}
    COMMAND ${VEKTEST_CLANGXX} -std=c++17 -g -O1
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR}/src/heap ${fuzz_src} ${fuzz_lib} -o ${fuzz_bin}
    DEPENDS ${fuzz_src} ${fuzz_lib} ${CMAKE_SOURCE_DIR}/src/heap/bmpfile.h
    COMMENT "Building the BMP reader's libFuzzer target"
    VERBATIM)
  add_custom_target(bmpfile_fuzz_bin ALL DEPENDS ${fuzz_bin})
  add_dependencies(bmpfile_fuzz_bin testpictures)
  foreach(run "bmpfile_fuzz|-max_total_time=${VEKTEST_FUZZ_SECONDS}"
              "bmpfile_fuzz_short|-runs=${VEKTEST_FUZZ_RUNS}")
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 name)
    list(GET run 1 limit)
    add_test(NAME ${name}
             COMMAND ${VEKTEST_ENV_PROGRAM} ASAN_OPTIONS=detect_leaks=1
                     ${fuzz_bin} ${limit} -max_len=4096
                     -seed=1 -print_final_stats=1 ${fuzz_seeds})
  endforeach()
else()
  add_executable(bmpfile_fuzz_bin ${fuzz_src} ${fuzz_lib})
  target_compile_definitions(bmpfile_fuzz_bin PRIVATE BMPFUZZ_STANDALONE)
  target_include_directories(bmpfile_fuzz_bin PRIVATE ${CMAKE_SOURCE_DIR}/src/heap)
  set_target_properties(bmpfile_fuzz_bin PROPERTIES OUTPUT_NAME bmpfile_fuzz)
  add_dependencies(bmpfile_fuzz_bin testpictures)
  foreach(run "bmpfile_fuzz|${VEKTEST_FUZZ_SECONDS}" "bmpfile_fuzz_short|-runs=${VEKTEST_FUZZ_RUNS}")
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 name)
    list(GET run 1 limit)
    add_test(NAME ${name}
             COMMAND bmpfile_fuzz_bin ${limit}
                     ${VEKTEST_TESTDATA_DIR}/498.bmp ${VEKTEST_TESTDATA_DIR}/bear.bmp
                     ${VEKTEST_TESTDATA_DIR}/g256.bmp)
  endforeach()
endif()

# The seeds are small pictures of three bit counts; the fuzzer adds what it
# finds to the same directory, which lives in the build tree only.
add_custom_command(
  TARGET bmpfile_fuzz_bin POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_seeds}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VEKTEST_TESTDATA_DIR}/498.bmp
          ${VEKTEST_TESTDATA_DIR}/bear.bmp ${VEKTEST_TESTDATA_DIR}/g256.bmp
          ${fuzz_seeds}
  VERBATIM)
set_tests_properties(bmpfile_fuzz bmpfile_fuzz_short PROPERTIES
  TIMEOUT 600 WORKING_DIRECTORY ${VEKTEST_RUN_DIR} LABELS fuzz)
set_tests_properties(bmpfile_fuzz PROPERTIES LABELS "fuzz;full")

# The fuzzer over libvek's C interface.
include(${CMAKE_CURRENT_LIST_DIR}/vekapi.cmake)

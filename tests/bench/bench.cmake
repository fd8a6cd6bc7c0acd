# The speed benchmark of libvek against memcpy; `ctest -L bench` runs it
# (CI does not). Built only where Google Benchmark is installed.
# CI, which leaves it out, does not build it (-DVEKTEST_BENCH=OFF).
option(VEKTEST_BENCH "Build the speed benchmark of libvek where Google Benchmark is installed" ON)
if(VEKTEST_BENCH)
  find_package(benchmark QUIET)
endif()
if(VEKTEST_BENCH AND benchmark_FOUND)
  # One program of every case file beside this one.
  file(GLOB vek_bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(vek_bench ${vek_bench_sources})
  target_link_libraries(vek_bench PRIVATE vek benchmark::benchmark)
  set_target_properties(vek_bench PROPERTIES BUILD_RPATH "${VEKTEST_RUN_DIR}")
  add_test(NAME vek_bench COMMAND vek_bench )
  set_tests_properties(vek_bench PROPERTIES LABELS bench TIMEOUT 600)
endif()

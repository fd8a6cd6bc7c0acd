# vektest_user: the user-process tests in a program of their own, built
# next to vektest so that it finds libvek and ../testdata/ the same way.
add_executable(vektest_user ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(vektest_user PRIVATE vektestlib)
set_target_properties(vektest_user PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
target_link_options(vektest_user PRIVATE "-Wl,--enable-new-dtags")

if(COMMAND vektest_e2e)
  # The three tests against scalar addition, and the three on the data-set
  # harness: with their default data sets in the full run, with one ROI, two
  # tilings and one image size each in CI.
  vektest_e2e(NAME user_cbauser COUNT 3 PROGRAM vektest_user ARGS -S cbauser)
  vektest_e2e(NAME user_cmauser COUNT 3 PROGRAM vektest_user ARGS -S cmauser LABELS full)
  vektest_e2e(NAME user_cmauser_short COUNT 3 PROGRAM vektest_user
              ARGS -D _numRoi=1 -D tiling=nn,tt -D srcSize=43x23 -D dstSize=23x43 -S cmauser)
  # A vekUserProcess that stores its function's results without saturating
  # fails both of its tests.
  vektest_e2e(NAME user_nosat COUNT 2 PROGRAM vektest_user ARGS -f vekUserProcess
              PRELOAD fault_user_nosat EXPECT_FAIL)
endif()

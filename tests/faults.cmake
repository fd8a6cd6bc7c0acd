# Fault libraries. Each source of tests/faults/ defines one library function
# (a few two) wrongly, in front of libvek, and builds into a small shared
# library of its own, <build>/bin/libfault_<stem>.so; a fault's name is its
# source's stem. A run preloads the library and names the fault in
# VEKTEST_FAULT=<stem>: every wrapper first asks faultChosen("<stem>")
# (tests/faults/fault_choice.h) and, when it is not the chosen one, hands its
# call to the library unchanged, so that any number of fault libraries can
# stand in front of libvek at once (e2e_fault_sets_unchosen below).
#
# A new fault: drop tests/faults/<stem>.cpp in (it includes "vek.h" and
# "fault_choice.h" itself, and each wrapper starts with faultChosen("<stem>"));
# the glob picks it up. Its runs go beside its family's:
#   vektest_e2e(... PRELOAD fault_<stem> EXPECT_FAIL)    (tests/e2e/e2e.cmake)
# or, for a ctest of another kind, in tests/faults/<stem>.cmake:
#   vektest_fault(fault_<stem> <var>)
# sets <var> to the library's path (a generator expression) and <var>_ENV to
# the setting that chooses it, VEKTEST_FAULT=<stem>.
file(GLOB FAULT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/faults/*.cpp)
list(SORT FAULT_SOURCES)
# A fault that no test can show is kept for the record and built on request.
set(VEKTEST_FAULTS_ON_REQUEST alpha_srcmask)
set(VEKTEST_FAULT_LIBRARIES "")
foreach(src ${FAULT_SOURCES})
  get_filename_component(stem ${src} NAME_WE)
  file(STRINGS ${src} chooses REGEX "faultChosen\\(\"${stem}\"\\)")
  if(NOT chooses)
    message(FATAL_ERROR "${src}: a wrapper must first ask faultChosen(\"${stem}\")")
  endif()
  if(stem IN_LIST VEKTEST_FAULTS_ON_REQUEST)
    add_library(fault_${stem} SHARED EXCLUDE_FROM_ALL ${src})
  else()
    add_library(fault_${stem} SHARED ${src})
    list(APPEND VEKTEST_FAULT_LIBRARIES fault_${stem})
  endif()
  target_link_libraries(fault_${stem} PRIVATE vek)
endforeach()

function(vektest_fault fault var)
  string(REGEX REPLACE "^fault_" "" name "${fault}")
  if(NOT TARGET fault_${name})
    message(FATAL_ERROR "vektest_fault: no fault ${fault} in tests/faults")
  endif()
  set(${var} "$<TARGET_FILE:fault_${name}>" PARENT_SCOPE)
  set(${var}_ENV "VEKTEST_FAULT=${name}" PARENT_SCOPE)
endfunction()

# Every fault library in front of libvek at once and no fault chosen: each
# wrapper hands its call on (to the next library's wrapper of the same
# function, the last to libvek), so the selection's every test must say OK
# as it does without them, and the loader must have taken every library.
# Six faults wrap vekMaxFilter, which the selection calls through all six.
set(files "")
foreach(target ${VEKTEST_FAULT_LIBRARIES})
  list(APPEND files "$<TARGET_FILE:${target}>")
endforeach()
list(JOIN files ":" preload)
add_test(NAME e2e_fault_sets_unchosen
         COMMAND ${VEKTEST_ENV_PROGRAM} -u VEKTEST_FAULT bash -c [=[
bash "$1" fault_sets_unchosen 9 ok "$2" no -- -D seed=12345 -T t_maxfilter_roi \
  -T Tst_MultiplySScale -T cvRandGaussMu -T "t_MpyRCPack2D*" || exit 1
! grep -a 'ld.so' e2e_fault_sets_unchosen.out
]=] _ ${CMAKE_CURRENT_SOURCE_DIR}/e2e/check_sum.sh "${preload}"
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

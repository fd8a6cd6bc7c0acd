# Fault libraries. Each source of tests/faults/ defines one library function
# (a few two) wrongly, in front of libvek. The faults are built into a few
# shared libraries, the fault sets, and a run chooses its fault when it
# loads: it preloads the set that holds the fault and names the fault in
# VEKTEST_FAULT (tests/faults/fault_choice.h); every other wrapper of the
# set hands its call to the library unchanged.
#
# A set compiles as one merged source (tools/unity.cmake). Its members are
# grouped by tools/unity-groups.awk, so no two of them declare the same
# name at file scope (an exported function included: two faults of vekAdd
# go to different sets) or use a name another declares; a clash the scan
# misses fails the compile as a redefinition.
#
#   vektest_fault(<fault_x> <var>)
#
# sets <var> to the path of the library that holds fault x (a generator
# expression) and <var>_ENV to the setting that chooses it,
# VEKTEST_FAULT=x. A fault's name is its source's stem.
file(GLOB FAULT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/faults/*.cpp)
list(SORT FAULT_SOURCES)
foreach(src ${FAULT_SOURCES})
  get_filename_component(stem ${src} NAME_WE)
  file(STRINGS ${src} chooses REGEX "faultChosen\\(\"${stem}\"\\)")
  if(NOT chooses)
    message(FATAL_ERROR "${src}: a wrapper must first ask faultChosen(\"${stem}\")")
  endif()
endforeach()

# A fault that no test can show is kept for the record and built on request,
# in a library of its own.
set(on_request ${CMAKE_CURRENT_SOURCE_DIR}/faults/alpha_srcmask.cpp)
list(REMOVE_ITEM FAULT_SOURCES ${on_request})
add_library(fault_alpha_srcmask SHARED EXCLUDE_FROM_ALL ${on_request})
target_link_libraries(fault_alpha_srcmask PRIVATE vek)
set(VEKTEST_FAULT_SET_alpha_srcmask fault_alpha_srcmask)

execute_process(COMMAND ${VEKTEST_AWK} -v limit=1000000 -f ${VEKTEST_UNITY_AWK} ${FAULT_SOURCES}
                OUTPUT_VARIABLE rows RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "grouping the fault sources into sets failed")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FAULT_SOURCES}
             ${VEKTEST_UNITY_AWK})
string(REPLACE "\n" ";" rows "${rows}")
set(sets "")
foreach(row ${rows})
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 group)
  list(GET parts 1 src)
  # A source that merges with none is a set of its own.
  if(group STREQUAL "")
    get_filename_component(group ${src} NAME_WE)
  endif()
  if(NOT group IN_LIST sets)
    list(APPEND sets ${group})
    set(members_${group} "")
  endif()
  list(APPEND members_${group} ${src})
endforeach()
set(VEKTEST_FAULT_SETS "")
set(n 0)
foreach(group ${sets})
  math(EXPR n "${n} + 1")
  set(target faultset${n})
  vektest_unity_files(${target} 1000000 merged grouped ${members_${group}})
  if(merged)
    add_library(${target} SHARED ${merged})
  else()
    add_library(${target} SHARED ${members_${group}})
  endif()
  target_link_libraries(${target} PRIVATE vek)
  list(APPEND VEKTEST_FAULT_SETS ${target})
  foreach(src ${members_${group}})
    get_filename_component(stem ${src} NAME_WE)
    set(VEKTEST_FAULT_SET_${stem} ${target})
  endforeach()
endforeach()

function(vektest_fault fault var)
  string(REGEX REPLACE "^fault_" "" name "${fault}")
  if(NOT DEFINED VEKTEST_FAULT_SET_${name})
    message(FATAL_ERROR "vektest_fault: no fault ${fault} in tests/faults")
  endif()
  set(${var} "$<TARGET_FILE:${VEKTEST_FAULT_SET_${name}}>" PARENT_SCOPE)
  set(${var}_ENV "VEKTEST_FAULT=${name}" PARENT_SCOPE)
endfunction()

# Every set in front of libvek at once and no fault chosen: each wrapper
# hands its call on (to the next set's wrapper of the same function, the
# last to libvek), so the selection's every test must say OK as it does
# without them, and the loader must have taken every set. vekMaxFilter has
# a wrapper in every set.
set(files "")
foreach(target ${VEKTEST_FAULT_SETS})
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

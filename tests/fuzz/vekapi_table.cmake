# Fails when a VEK_API function of vek.h is neither an entry of the API
# fuzzer's table (vekapi/entries.cpp), E(name, ...), nor named there as
# left out, X(name, "why"),
# and when the table names a function vek.h does not declare.
#     cmake -DHEADER=vek.h -DFUZZER=vekapi/entries.cpp -P vekapi_table.cmake
file(READ ${HEADER} header)
file(READ ${FUZZER} fuzzer)

# The function names in text: group `group` of each match of pattern.
function(names out group pattern text)
  string(REGEX MATCHALL "${pattern}" matches "${text}")
  set(found "")
  foreach(m ${matches})
    string(REGEX MATCH "${pattern}" m "${m}")
    list(APPEND found ${CMAKE_MATCH_${group}})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

names(declared 1 "VEK_API[^;(]*[ *](vek[A-Za-z0-9_]+)[ ]*\\(" "${header}")
names(listed 2 "(SD|SDI|SDF|ABD|ABDS|SID|SFD|RANK|MORPH|RESAMPLE|MOMENT|MOMENTSTATE|QUAD|BOUND|TRANSFORM|QUADROI|BOUNDROI|TRANSFORMROI|MALLOC|E|X)\\((vek[A-Za-z0-9_]+)[,)]"
      "${fuzzer}")
list(LENGTH declared nd)
set(missing ${declared})
list(REMOVE_ITEM missing ${listed})
set(unknown ${listed})
list(REMOVE_ITEM unknown ${declared})
if(missing OR unknown)
  message(FATAL_ERROR "vekapi/entries.cpp's table lacks: ${missing}; names what vek.h does not declare: ${unknown}")
endif()
message(STATUS "vekapi/entries.cpp: all ${nd} VEK_API functions of vek.h are in the table or left out with a reason")

# Every function that vek.h declares VEK_API is defined in vek/src and its
# body is written VEK_ENTRY { ... } VEK_EXIT (vek/src/core/entry.h): a body
# without it lets a C++ exception out to a C caller, which ends the
# caller's program. (The compiler pairs VEK_ENTRY with its VEK_EXIT: the
# one opens a try block that only the other closes.)
#
#   cmake -DHEADER=vek/include/vek.h -DSOURCES=vek/src [-DSTRIP=name] -P vek_entries.cmake
#
# STRIP names a function whose VEK_ENTRY the check reads as missing, to
# show that it notices one left out.

cmake_minimum_required(VERSION 3.16)

if(NOT HEADER OR NOT SOURCES)
  message(FATAL_ERROR "vek_entries.cmake: HEADER and SOURCES are needed")
endif()

# The text of a file without its comments, preprocessor lines and line
# ends.
function(read_code path out)
  file(READ ${path} text)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" " " text "${text}")
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" text "${text}")
  string(REGEX REPLACE "[\r\n\t]" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The name of the function that the text from VEK_API up to its first ';'
# or '{' declares or defines: the word before its first '('.
function(function_name text out)
  string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*) *\\(" m "${text}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

read_code(${HEADER} header)
string(REGEX MATCHALL "VEK_API[^;{]*;" decls "${header}")
set(declared "")
foreach(d ${decls})
  function_name("${d}" name)
  if(name)
    list(APPEND declared ${name})
  endif()
endforeach()
list(LENGTH declared nDeclared)
if(nDeclared EQUAL 0)
  message(FATAL_ERROR "vek_entries.cmake: no VEK_API declaration found in ${HEADER}")
endif()

file(GLOB_RECURSE files ${SOURCES}/*.cpp)
set(defined "")
set(faults "")
foreach(f ${files})
  read_code(${f} code)
  # A definition: VEK_API up to the first '{', with no ';' on the way.
  string(REGEX MATCHALL "VEK_API[^;{]*{" defs "${code}")
  foreach(d ${defs})
    function_name("${d}" name)
    if(NOT name)
      continue()
    endif()
    list(APPEND defined ${name})
    set(entry TRUE)
    if(NOT d MATCHES "\\) *VEK_ENTRY *{$" OR name STREQUAL STRIP)
      set(entry FALSE)
    endif()
    if(NOT entry)
      file(RELATIVE_PATH rel ${SOURCES} ${f})
      list(APPEND faults "${name} (${rel}) is defined without VEK_ENTRY ... VEK_EXIT")
    endif()
  endforeach()
endforeach()

foreach(name ${declared})
  if(NOT name IN_LIST defined)
    list(APPEND faults "${name} is declared in vek.h but not defined as VEK_API in ${SOURCES}")
  endif()
endforeach()

list(LENGTH defined nDefined)
if(faults)
  foreach(f ${faults})
    message("${f}")
  endforeach()
  message(FATAL_ERROR "vek_entries.cmake: entry points without their guard")
endif()
message("vek_entries.cmake: ${nDeclared} declared, ${nDefined} defined, each VEK_ENTRY ... VEK_EXIT")

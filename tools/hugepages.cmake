# The compilers' large memory in transparent huge pages (tools/hugepages.c,
# preloaded into every compile). On a machine that gives huge pages only to
# memory that asks for them ("[madvise]" in the file below) a compiler
# touches its memory 4 KiB at a time, and on a virtual machine each first
# touch is costly: a from-scratch build on 2 cores took a sixth longer
# without it. It changes no object the compilers write. Off, or where the
# system has no such setting, another launcher is set, or the library does
# not build, the compilers run as they are.
option(VEKTEST_COMPILER_HUGEPAGES "Preload tools/hugepages.c into the compilers where huge pages are given on request" ON)

set(VEKTEST_THP_SETTING /sys/kernel/mm/transparent_hugepage/enabled)
if(VEKTEST_COMPILER_HUGEPAGES AND CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux"
   AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_C_COMPILER_LAUNCHER
   AND EXISTS ${VEKTEST_THP_SETTING})
  file(READ ${VEKTEST_THP_SETTING} thp)
  set(src ${CMAKE_SOURCE_DIR}/tools/hugepages.c)
  set(lib ${CMAKE_BINARY_DIR}/tools/libvektest_hugepages.so)
  # LD_PRELOAD splits its list at spaces and colons.
  if(thp MATCHES "\\[madvise\\]" AND NOT lib MATCHES "[ :]")
    if(NOT EXISTS ${lib} OR ${src} IS_NEWER_THAN ${lib})
      file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
      execute_process(COMMAND ${CMAKE_C_COMPILER} -O2 -shared -fPIC -o ${lib} ${src} -ldl
                      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
      if(NOT rc EQUAL 0)
        file(REMOVE ${lib})
      endif()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    if(EXISTS ${lib})
      set(VEKTEST_HUGEPAGES_LIB ${lib})
      # glibc's own allocator takes its large blocks in huge pages too.
      set(CMAKE_C_COMPILER_LAUNCHER env LD_PRELOAD=${lib} GLIBC_TUNABLES=glibc.malloc.hugetlb=1)
      set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
    endif()
  endif()
endif()

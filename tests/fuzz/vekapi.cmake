# The fuzzer over libvek's C interface (vekapi/: driver.cpp says how its
# parts divide the work): one source, two builds.
#  - vekapi_fuzz_loop: the deterministic mutation loop, compiled by the
#    project's compiler under the sanitizers and linked to the sanitized
#    libvek CI builds anyway (bin/sanitized/libvek.so), so that CI pays for
#    one small program only. vekapi_fuzz_short runs the checked-in corpus and
#    VEKAPI_FUZZ_RUNS inputs mutated from it with a fixed seed.
#  - vekapi_fuzz (label full, where clang++-19 is installed): libFuzzer, with
#    every source of libvek compiled into it by clang++-19 under the address
#    and undefined-behaviour sanitizers and the fuzzer's coverage, so that
#    what a call reaches inside libvek guides the search. Building it
#    compiles libvek once more (minutes): the ctest vekapi_fuzz_build does
#    it, before vekapi_fuzz runs for VEKAPI_FUZZ_SECONDS. It runs as the
#    long unattended run does (vekapi_slices.sh: the seeds replayed through
#    vekapi_fuzz_loop first, then each entry alone for a slice, in cycles),
#    so that every entry gets its share of the mutations. An older clang
#    takes neither every processor feature libvek's detection asks about nor
#    libvek's vector shuffles: without clang++-19 there is no such target.
# vekapi_fuzz_table checks that every VEK_API function of vek.h is in the
# fuzzer's table of entry points or named there as left out, with a reason.
set(VEKAPI_FUZZ_SECONDS 600 CACHE STRING "Seconds the ctest vekapi_fuzz runs")
set(VEKAPI_FUZZ_SLICE_RUNS 16 CACHE STRING "New inputs of an agreeing form's first slice in vekapi_fuzz")
set(VEKAPI_FUZZ_JOBS 2 CACHE STRING "Slices vekapi_fuzz runs at a time")
set(VEKAPI_FUZZ_RUNS 4000 CACHE STRING "New inputs the ctest vekapi_fuzz_short takes")

# A block past 2 GB is refused by the allocator, as a caller's machine
# without that memory would refuse it: a valid call that asks for one (user
# taps of 2^30 values, a huge work buffer) is then a refusal the oracle can
# check, in seconds, rather than gigabytes copied. A call that sizes its block
# wrongly still writes past what it got, which the sanitizer reports.
set(vekapi_asan detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=2048)
set(vekapi_dir ${CMAKE_CURRENT_LIST_DIR}/vekapi)
set(vekapi_src ${vekapi_dir}/driver.cpp ${vekapi_dir}/entries.cpp ${vekapi_dir}/builders.cpp
               ${vekapi_dir}/work.cpp ${vekapi_dir}/oracle.cpp)
file(GLOB vekapi_harness_headers CONFIGURE_DEPENDS ${vekapi_dir}/*.h)
set(vekapi_corpus ${CMAKE_CURRENT_LIST_DIR}/vekapi-corpus)
set(vekapi_header ${CMAKE_SOURCE_DIR}/vek/include/vek.h)

add_test(NAME vekapi_fuzz_table
         COMMAND ${CMAKE_COMMAND} -DHEADER=${vekapi_header} -DFUZZER=${vekapi_dir}/entries.cpp
                 -P ${CMAKE_CURRENT_LIST_DIR}/vekapi_table.cmake)
set_tests_properties(vekapi_fuzz_table PROPERTIES LABELS fuzz)

if(TARGET vek_sanitized)
  set(vekapi_lib vek_sanitized)
else()
  # A sanitizer build: libvek itself is the sanitized one.
  set(vekapi_lib vek)
endif()
add_executable(vekapi_fuzz_loop ${vekapi_src})
target_compile_definitions(vekapi_fuzz_loop PRIVATE VEKAPI_STANDALONE)
target_include_directories(vekapi_fuzz_loop PRIVATE ${CMAKE_SOURCE_DIR}/vek/include)
target_compile_options(vekapi_fuzz_loop PRIVATE -O1 -g1 -fsanitize=address,undefined
                       -fno-omit-frame-pointer)
target_link_options(vekapi_fuzz_loop PRIVATE -fsanitize=address,undefined)
target_link_libraries(vekapi_fuzz_loop PRIVATE ${vekapi_lib})
# A call that jumps away leaves what it allocated: no leak check.
# VEKAPI_FUZZ_AVOID_CI: the entry points with faults found and not yet
# fixed (their reproducers in vekapi-findings/); take each out as its
# fault is fixed and its reproducer moves into vekapi-corpus/.
# Now: none.
set(VEKAPI_FUZZ_AVOID_CI ""
    CACHE STRING "Entry points vekapi_fuzz_short leaves out")
# vekapi_fuzz_short first replays the corpus, and prints for each entry
# point its inputs and how many went through (passed the entry's checks and
# completed), were refused, or were declined (the reach); it fails when an
# entry has no input that goes through, and when an entry of
# VEKAPI_FUZZ_UNREACHED does (its name is then to come off the list). One
# replay serves both: CI's fuzz slices keep within a minute.
# VEKAPI_FUZZ_UNREACHED: the entry points no input of the corpus gets past
# their checks yet, to be reached by the builders or by seeds: an
# allow-list to empty, not to add to. Empty now; it stays for an entry point
# added to the table before its valid seeds are.
set(VEKAPI_FUZZ_UNREACHED "")
string(REPLACE ";" "," vekapi_unreached "${VEKAPI_FUZZ_UNREACHED}")
add_test(NAME vekapi_fuzz_short
         COMMAND ${VEKTEST_ENV_PROGRAM} VEKAPI_FUZZ_AVOID=${VEKAPI_FUZZ_AVOID_CI}
                 ASAN_OPTIONS=${vekapi_asan}
                 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
                 $<TARGET_FILE:vekapi_fuzz_loop> -runs=${VEKAPI_FUZZ_RUNS} -seed=1
                 -timeout=60 -reach -allow=${vekapi_unreached} ${vekapi_corpus})
set_tests_properties(vekapi_fuzz_short PROPERTIES TIMEOUT 600 LABELS fuzz
                     WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
# A seed's file name carries its entry point, KIND-ENTRY[-...]: its bytes name
# that entry by its key, exactly (not the next key up, as a mutated input may).
add_test(NAME vekapi_fuzz_seed_names
         COMMAND $<TARGET_FILE:vekapi_fuzz_loop> -names ${vekapi_corpus}
                 ${CMAKE_CURRENT_LIST_DIR}/vekapi-heavy)
set_tests_properties(vekapi_fuzz_seed_names PROPERTIES LABELS fuzz
                     ENVIRONMENT "ASAN_OPTIONS=${vekapi_asan}")
# The reproducers of valid work a work model once let through (calls of 10
# to 60 s, *-past-the-work-model): the model declines each before its call,
# which a few seconds' limit checks (the loop's limit starts at the call, not
# while the arguments are built). Those of vekapi-heavy/ stay out of the
# corpus: the short run's mutants of their rows of a million pixels would
# add seconds of valid work to it.
file(GLOB vekapi_heavy CONFIGURE_DEPENDS ${vekapi_corpus}/*-past-the-work-model
     ${CMAKE_CURRENT_LIST_DIR}/vekapi-heavy/*)
add_test(NAME vekapi_fuzz_heavy
         COMMAND $<TARGET_FILE:vekapi_fuzz_loop> -timeout=5 -list ${vekapi_heavy})
set_tests_properties(vekapi_fuzz_heavy PROPERTIES LABELS fuzz WORKING_DIRECTORY ${VEKTEST_RUN_DIR}
                     ENVIRONMENT "ASAN_OPTIONS=${vekapi_asan}")

# A declined input gives standard error back. libFuzzer's structured
# mutation runs the input it changes dry, declined in begin(); a reporting
# entry sends standard error to a file around its handler, and every line
# after it, a failure's message and libFuzzer's closing lines among them,
# went there. -dry makes that run here; the sanitizer's exit statistics are
# the process's last lines on standard error.
add_test(NAME vekapi_fuzz_dry_stderr
         COMMAND ${VEKTEST_ENV_PROGRAM} ASAN_OPTIONS=${vekapi_asan}:atexit=1
                 $<TARGET_FILE:vekapi_fuzz_loop> -dry -runs=0
                 ${vekapi_corpus}/valid-vekStdErrReport-backtrace-reported)
set_tests_properties(vekapi_fuzz_dry_stderr PROPERTIES LABELS fuzz
                     PASS_REGULAR_EXPRESSION "AddressSanitizer exit stats")

find_program(VEKAPI_CLANGXX NAMES clang++-19)
if(VEKAPI_CLANGXX)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/vekapi_fuzz_objs)
  file(MAKE_DIRECTORY ${dir})
  # libvek's own floating-point setting (no fused multiply-adds) as the
  # project builds it.
  set(flags -std=c++17 -g -O1 -Wno-psabi -ffp-contract=off
            -fsanitize=fuzzer-no-link,address,undefined
            -fno-sanitize-recover=undefined -fno-omit-frame-pointer
            -I${CMAKE_SOURCE_DIR}/vek/include -I${CMAKE_SOURCE_DIR}/vek/src)
  file(GLOB_RECURSE vekapi_lib_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/vek/src/*.cpp)
  file(GLOB_RECURSE vekapi_lib_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/vek/src/*.h)
  set(objs "")
  foreach(src ${vekapi_lib_sources})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/vek/src ${src})
    string(REPLACE "/" "_" obj ${rel})
    set(obj ${dir}/${obj}.o)
    set(extra "")
    # The FFT's AVX kernels pass 256-bit vectors through helpers that only
    # GCC inlines without the unit named on them; clang refuses the call
    # (its calling convention would differ), so this one file takes AVX
    # throughout, in this build only (its SSE2 path then runs in AVX
    # encoding: the fuzzer's machines have the unit).
    if(rel STREQUAL "transforms/fftcore.cpp")
      set(extra -mavx)
    endif()
    add_custom_command(OUTPUT ${obj}
                       COMMAND ${VEKAPI_CLANGXX} ${flags} ${extra} -c ${src} -o ${obj}
                       DEPENDS ${src} ${vekapi_lib_headers} ${vekapi_header}
                       VERBATIM)
    list(APPEND objs ${obj})
  endforeach()
  set(bin ${VEKTEST_RUN_DIR}/vekapi_fuzz)
  # The harness's checks and pixel copies are left out of the coverage
  # (coverage-ignore.txt says why).
  set(ignore ${vekapi_dir}/coverage-ignore.txt)
  add_custom_command(OUTPUT ${bin}
                     COMMAND ${VEKAPI_CLANGXX} ${flags} -fsanitize=fuzzer
                             -fsanitize-coverage-ignorelist=${ignore} ${vekapi_src} ${objs}
                             -lm -lpthread -o ${bin}
                     DEPENDS ${vekapi_src} ${vekapi_harness_headers} ${objs} ${ignore}
                     COMMENT "Building libvek's libFuzzer target"
                     VERBATIM)
  # Not built by default: only the full runs use it.
  add_custom_target(vekapi_fuzz_bin DEPENDS ${bin})
  add_test(NAME vekapi_fuzz_build
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target vekapi_fuzz_bin)
  # What it finds and adds goes to a directory of the build tree; the
  # checked-in corpus is read, not written.
  set(work ${CMAKE_CURRENT_BINARY_DIR}/vekapi-work)
  file(MAKE_DIRECTORY ${work})
  add_test(NAME vekapi_fuzz
           COMMAND ${VEKTEST_ENV_PROGRAM} ASAN_OPTIONS=${vekapi_asan}
                   UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
                   bash ${CMAKE_CURRENT_LIST_DIR}/vekapi_slices.sh ${bin}
                   $<TARGET_FILE:vekapi_fuzz_loop> ${vekapi_corpus} ${work}
                   ${VEKAPI_FUZZ_SECONDS} ${VEKAPI_FUZZ_SLICE_RUNS} ${VEKAPI_FUZZ_JOBS} 1)
  set_tests_properties(vekapi_fuzz_build PROPERTIES FIXTURES_SETUP vekapi_fuzz_bin
                       LABELS "fuzz;full" TIMEOUT 1800)
  set_tests_properties(vekapi_fuzz PROPERTIES FIXTURES_REQUIRED vekapi_fuzz_bin
                       LABELS "fuzz;full" WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
  math(EXPR limit "${VEKAPI_FUZZ_SECONDS} + 600")
  set_tests_properties(vekapi_fuzz PROPERTIES TIMEOUT ${limit})
endif()

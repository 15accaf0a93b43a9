# velmora_library(<name> [DEPS libs...] [PRIVATE libs...] [SOURCES_DIR dir])
# A static library "velmora_<name>" from every .cpp/.c/.S below SOURCES_DIR (the
# current folder by default). DEPS are libraries whose headers the library's own
# headers use (linked PUBLIC); PRIVATE ones are used only inside its sources, so
# their include paths stop here. Every library is recorded for the layering test.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "SOURCES_DIR" "DEPS;PRIVATE" ${ARGN})
  if(NOT ARG_SOURCES_DIR)
    set(ARG_SOURCES_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${ARG_SOURCES_DIR}/*.cpp" "${ARG_SOURCES_DIR}/*.c" "${ARG_SOURCES_DIR}/*.S")
  set_property(GLOBAL APPEND PROPERTY VELMORA_LIBRARIES velmora_${name})
  if(NOT srcs)
    # A subsystem whose first sources have not landed yet.
    add_library(velmora_${name} INTERFACE)
    target_include_directories(velmora_${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(velmora_${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE})
    return()
  endif()
  add_library(velmora_${name} STATIC ${srcs})
  target_include_directories(velmora_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(velmora_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE})
  target_compile_options(velmora_${name} PRIVATE ${VELMORA_FUZZ_COVERAGE})
  if(VELMORA_SANITIZE AND NOT name IN_LIST VELMORA_SANITIZE_OPTIMISED)
    target_compile_options(velmora_${name} PRIVATE -O0)
  endif()
  velmora_unity(velmora_${name})
endfunction()

# velmora_unity(<target>): the target's C++ files are compiled VELMORA_UNITY_BATCH to a
# unit (0 = one unit per file). Most of a file's cost is the headers it reads, the same
# for every file of a folder, so a build does that work once per unit instead of once
# per file. A file's file-local names (anonymous namespaces, statics) therefore must not
# clash with those of the other files of its library, and a file must not leave
# `using namespace` at file scope for the next one; a file that cannot share a unit
# says so with the source property SKIP_UNITY_BUILD_INCLUSION.
set(VELMORA_UNITY_BATCH 8 CACHE STRING "Source files per unity unit (0: no unity build)")
function(velmora_unity target)
  if(VELMORA_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH})
  endif()
endfunction()

# Writes, for the layering test, each recorded library's direct links:
# "<library>: <link>;<link>..." one line each.
function(velmora_write_link_table file)
  get_property(libs GLOBAL PROPERTY VELMORA_LIBRARIES)
  set(content "")
  foreach(lib IN LISTS libs)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      string(APPEND content "${lib}: $<TARGET_PROPERTY:${lib},INTERFACE_LINK_LIBRARIES>\n")
    else()
      string(APPEND content "${lib}: $<TARGET_PROPERTY:${lib},LINK_LIBRARIES>\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT "${file}" CONTENT "${content}")
endfunction()

# velmora_test_compile_flags(<target>): how test code is compiled. The code under test is
# built optimised with the libraries; the test code itself is not: unoptimised, a test
# program compiles in about three fifths of the time it takes at -O1 and its cases run
# as fast (their work is in the libraries). The precompiled header every test program
# shares is compiled with these same flags, which it must match.
function(velmora_test_compile_flags target)
  target_compile_options(${target} PRIVATE -O0)
  target_compile_definitions(${target} PRIVATE
      VELMORA_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
      VELMORA_BUNDLE_DIR="${VELMORA_BUNDLE_DIR}"
      VELMORA_HOST_TOOLS_DIR="${VELMORA_HOST_TOOLS_DIR}"
      VELMORA_SHARED_DIR="${VELMORA_SHARED_DIR}"
      VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VELMORA_LINK_TABLE="${CMAKE_BINARY_DIR}/layering/links.txt")
endfunction()

# velmora_test(<name> [DEPS libs...] [OWN_PROCESS suites...] [SHARDS n])
# One GoogleTest program "velmora_<name>_tests" from every .cpp in the current folder,
# run by CTest as one process: each case starts from a clean state all the same
# (tests/support/CleanState.h), and one process loads the program's hundred-odd shared
# libraries once instead of once per case. Its cases can still be run one by one:
# `velmora_<name>_tests --gtest_filter=Suite.Case`.
# OWN_PROCESS names the suites whose cases must each start in a process without threads
# (a private network namespace is refused to a process that has started one): the
# program runs each of their cases in a fresh copy of itself (tests/support/TestMain.cpp),
# and CTest runs them apart, one entry "velmora_<name>_tests.<suite>" per suite, so that
# its report lists them.
# COST, the seconds the program takes under the sanitizers on two cores: CTest starts the
# costliest entries first on a tree that has no record of its last run (a fresh clone in
# CI), so that a long one does not start last and run on alone.
# SHARDS splits a long program into n CTest entries "velmora_<name>_tests.<i>of<n>", each
# running every n-th case (GoogleTest's sharding, by the cases' order in the program, so
# the same cases fall together whatever the shuffle): on a machine of few cores under a
# sanitizer, no entry then outlasts CTest's time-out, and the entries run side by side.
function(velmora_test name)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "DEPS;OWN_PROCESS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  set(target velmora_${name}_tests)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest velmora_test_main)
  velmora_test_compile_flags(${target})
  # GoogleTest and the standard headers every test reads, parsed once for all the
  # programs (tests/support makes the header, with the same flags).
  target_precompile_headers(${target} REUSE_FROM velmora_test_headers)
  # Test files are compiled sixteen to a unit: most of their cost is the same headers and
  # GoogleTest instantiations, so one unit of sixteen compiles in about three fifths of
  # the time of two of eight (4.0 s against 3.2 + 3.3 s of CPU for two of the sky map's,
  # clang, Release). A test file's file-local names must therefore not clash with those
  # of the other files of its folder (shared ones go in the folder's support header).
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  # Grouped, a fixture in a file's anonymous namespace is no longer in the main file,
  # and GCC then warns of every TEST_F deriving from it, though nothing escapes the unit.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # GTEST_SHUFFLE and GTEST_RANDOM_SEED in CTest's environment reach the program (the
  # test script runs the Release suite shuffled with a seed it prints).
  set(own_filter "")
  if(ARG_OWN_PROCESS)
    # The program learns its own-process suites from one generated function.
    list(JOIN ARG_OWN_PROCESS ":" own_suites)
    set(own_source "${CMAKE_CURRENT_BINARY_DIR}/${target}_own_process.cpp")
    file(CONFIGURE OUTPUT "${own_source}" CONTENT
         "namespace velmora::testing {\nconst char* ownProcessSuites() { return \"${own_suites}\"; }\n}\n")
    target_sources(${target} PRIVATE "${own_source}")
    set_source_files_properties("${own_source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    list(TRANSFORM ARG_OWN_PROCESS APPEND ".*" OUTPUT_VARIABLE own_patterns)
    list(JOIN own_patterns ":" own_patterns)
    set(own_filter "--gtest_filter=-${own_patterns}")
  endif()
  set(test_environment
      "LP_NUM_THREADS=1;EGL_PLATFORM=surfaceless;${VELMORA_TEST_ASAN_OPTIONS};LSAN_OPTIONS=suppressions=\"${CMAKE_SOURCE_DIR}/scripts/lsan.supp\";UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(ARG_SHARDS AND ARG_SHARDS GREATER 1)
    if(ARG_OWN_PROCESS)
      message(FATAL_ERROR "velmora_test(${name}): SHARDS and OWN_PROCESS do not go together")
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      add_test(NAME ${target}.${number}of${ARG_SHARDS} COMMAND ${target} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      set_tests_properties(${target}.${number}of${ARG_SHARDS} PROPERTIES LABELS "gtest" ENVIRONMENT
                           "${test_environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      if(ARG_COST)
        set_tests_properties(${target}.${number}of${ARG_SHARDS} PROPERTIES COST ${ARG_COST})
      endif()
    endforeach()
    return()
  endif()
  add_test(NAME ${target} COMMAND ${target} ${own_filter} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(${target} PROPERTIES LABELS "gtest" ENVIRONMENT "${test_environment}")
  if(ARG_COST)
    set_tests_properties(${target} PROPERTIES COST ${ARG_COST})
  endif()
  foreach(suite IN LISTS ARG_OWN_PROCESS)
    add_test(NAME ${target}.${suite} COMMAND ${target} --gtest_filter=${suite}.*
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${target}.${suite} PROPERTIES LABELS "gtest" ENVIRONMENT "${test_environment}")
  endforeach()
endfunction()

# velmora_bench(<name> [DEPS libs...]): a Google Benchmark program; built, not run by the tests.
function(velmora_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(velmora_${name}_bench ${srcs})
  target_link_libraries(velmora_${name}_bench PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(velmora_${name}_bench PRIVATE "${CMAKE_SOURCE_DIR}/bench")
  # Compiled a few files to a unit, as the libraries are (see velmora_unity).
  velmora_unity(velmora_${name}_bench)
endfunction()

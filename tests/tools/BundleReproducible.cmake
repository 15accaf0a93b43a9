cmake_minimum_required(VERSION 3.20)
# Generates the bundle twice from the same inputs, from two working folders into two
# folders of different names, and compares every file byte for byte, the report the
# build keeps as stats.txt included. Fails with the files that differ.
#   cmake -DGENERATOR=... -DWORK=... -DSTELLARIUM=... -DOPENNGC=... -DPLACES=... -DSATELLITES=...
#         -P BundleReproducible.cmake
file(REMOVE_RECURSE "${WORK}")
foreach(run first second)
  set(dir "${WORK}/${run}-bundle")
  file(MAKE_DIRECTORY "${dir}" "${WORK}/${run}-cwd")
  execute_process(
    COMMAND "${GENERATOR}" --bundle "${dir}" --stellarium "${STELLARIUM}" --openngc "${OPENNGC}" --places "${PLACES}"
            --satellites "${SATELLITES}" --verify --stats
    WORKING_DIRECTORY "${WORK}/${run}-cwd"
    OUTPUT_FILE "${dir}/stats.txt"
    ERROR_VARIABLE log
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${run} generation failed (${status}):\n${log}")
  endif()
endforeach()

file(GLOB_RECURSE first RELATIVE "${WORK}/first-bundle" "${WORK}/first-bundle/*")
file(GLOB_RECURSE second RELATIVE "${WORK}/second-bundle" "${WORK}/second-bundle/*")
list(SORT first)
list(SORT second)
if(NOT first STREQUAL second)
  set(only ${first})
  list(REMOVE_ITEM only ${second})
  set(only2 ${second})
  list(REMOVE_ITEM only2 ${first})
  message(FATAL_ERROR "the generations wrote other files: only in the first: ${only}; only in the second: ${only2}")
endif()
list(LENGTH first count)
if(count LESS 100 OR NOT "stats.txt" IN_LIST first)
  message(FATAL_ERROR "the generation wrote only ${count} files")
endif()
set(differ "")
foreach(f IN LISTS first)
  file(SHA256 "${WORK}/first-bundle/${f}" a)
  file(SHA256 "${WORK}/second-bundle/${f}" b)
  if(NOT a STREQUAL b)
    list(APPEND differ "${f}")
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "files that differ between two generations: ${differ}")
endif()
message(STATUS "${count} files, the same bytes in both generations")
file(REMOVE_RECURSE "${WORK}")

# Fails if a test of the build folder can run for ever: CTest stops every
# test that sets no TIMEOUT of its own after the build's default,
# DartConfiguration.tcl's TimeOut, which must be above 0; a test whose own
# TIMEOUT is 0 has no limit at all, and is named.
# usage: cmake -DBUILD=FOLDER -P time-limits.cmake
file(STRINGS "${BUILD}/DartConfiguration.tcl" default REGEX "^TimeOut: ")
if(NOT default MATCHES "^TimeOut: ([0-9.]+)$" OR NOT CMAKE_MATCH_1 GREATER 0)
  message(FATAL_ERROR "time-limits: ${BUILD}/DartConfiguration.tcl sets no default time limit: '${default}'")
endif()
set(limit ${CMAKE_MATCH_1})
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --show-only=json-v1 WORKING_DIRECTORY "${BUILD}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "time-limits: ctest cannot list the tests of ${BUILD}")
endif()
# Each test's properties (string(JSON): CMake 3.19 and later; 3.18 checks
# the default only).
set(unlimited "")
set(count 0)
if(NOT CMAKE_VERSION VERSION_LESS 3.19)
  string(JSON count LENGTH "${listing}" tests)
endif()
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${listing}" tests ${i} name)
    string(JSON properties ERROR_VARIABLE none GET "${listing}" tests ${i} properties)
    if(properties MATCHES "\"name\" *: *\"TIMEOUT\",[ \n]*\"value\" *: *0(\\.0*)?[,\n }]")
      list(APPEND unlimited "${name}")
    endif()
  endforeach()
endif()
if(unlimited)
  list(JOIN unlimited ", " unlimited)
  message(FATAL_ERROR "time-limits: TIMEOUT 0, no time limit: ${unlimited}")
endif()
message(STATUS "time-limits: the default limit ${limit} s; no test of the ${count} in ${BUILD} sets none")

# Fails when a test of BUILD carries no label:
#   cmake -DCTEST=ctest -DBUILD=DIR -P tests/every_test_labelled.cmake
# ctest writes its log in the folder it lists, over the log of the run this
# is part of (each test's output and time): it lists a copy of the build's
# test files instead, in a folder of its own, which reads the same tests.
cmake_minimum_required(VERSION 3.20)
set(copy "${BUILD}/every-test-labelled")
file(REMOVE_RECURSE "${copy}")
string(REGEX REPLACE "([][*?])" "[\\1]" literal "${BUILD}")
file(GLOB_RECURSE files RELATIVE "${BUILD}" "${literal}/CTestTestfile.cmake")
if(NOT files)
  message(FATAL_ERROR "no CTestTestfile.cmake in ${BUILD}: not a configured build")
endif()
foreach(f ${files})
  get_filename_component(dir "${copy}/${f}" DIRECTORY)
  file(COPY "${BUILD}/${f}" DESTINATION "${dir}")
endforeach()
execute_process(COMMAND "${CTEST}" --test-dir "${copy}" -N -LE ".+"
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Total Tests: ([0-9]+)")
  message(FATAL_ERROR "ctest -N failed in ${copy}:\n${out}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "tests without a label (give them their folder's):\n${out}")
endif()
# A copy that reads no test would find none unlabelled too.
execute_process(COMMAND "${CTEST}" --test-dir "${copy}" -N OUTPUT_VARIABLE all RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT all MATCHES "Total Tests: ([1-9][0-9]*)")
  message(FATAL_ERROR "the copy of ${BUILD}'s test files lists no test:\n${all}")
endif()
message(STATUS "every one of the ${CMAKE_MATCH_1} tests of ${BUILD} has a label")

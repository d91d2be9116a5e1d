# Fails when a test of BUILD carries no label:
#   cmake -DCTEST=ctest -DBUILD=DIR -P tests/every_test_labelled.cmake
execute_process(COMMAND "${CTEST}" --test-dir "${BUILD}" -N -LE ".+"
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Total Tests: ([0-9]+)")
  message(FATAL_ERROR "ctest -N failed in ${BUILD}:\n${out}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "tests without a label (give them their folder's):\n${out}")
endif()
message(STATUS "every test of ${BUILD} has a label")

# quarn's version, said once: the project takes it (CMakeLists.txt), and
# `cmake -P cmake/version.cmake` prints it for the scripts and the tests.
set(QUARN_VERSION 1.0)
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${QUARN_VERSION}")
endif()

# Flags for the system itself (src/): strict warnings as errors, and the
# embedded rules: no exceptions, no RTTI.
function(quarn_system_flags target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wformat=2
    -Wnull-dereference -Wdouble-promotion -Werror
    -fno-exceptions -fno-rtti)
endfunction()

# Host-side code, the tests, benchmarks and fuzz targets: warnings on and
# fatal too, so that none piles up unseen in a build nobody reads.
function(quarn_host_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # The ARM stand-in on glibc 2.4 (cmake/arm-linux-gnueabi-glibc-2.4.cmake):
  # what today's C++ headers and libstdc++ ask of those old C headers. Its
  # C++ alone, the only code that build makes.
  if(QUARN_OLD_GLIBC)
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-include>"
      "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/host/drop_in/old_glibc.h>")
  endif()
endfunction()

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
endfunction()

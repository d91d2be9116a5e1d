# Flags for the system itself (src/): strict warnings as errors, and the
# embedded rules: no exceptions, no RTTI.
function(quarn_system_flags target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wformat=2
    -Wnull-dereference -Wdouble-promotion -Werror
    -fno-exceptions -fno-rtti)
endfunction()

# Host-side code: warnings on, not fatal.
function(quarn_host_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

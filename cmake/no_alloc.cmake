# The system (src/) never allocates or throws: its static libraries may not
# reference the allocator, operator new/delete or the exception runtime, and
# the game model may not read the clock. Undefined symbols only: what a
# library asks of the outside world.
#
# Included, it adds one test a library (label no-alloc), checked with the
# build's own nm, so a cross build checks its own code generation. As a
# script it checks one file:
#   cmake -DNM=nm -DLIBRARY=FILE [-DNO_CLOCK=ON] -P cmake/no_alloc.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT NM OR NOT LIBRARY)
    message(FATAL_ERROR "usage: cmake -DNM=nm -DLIBRARY=FILE [-DNO_CLOCK=ON] -P no_alloc.cmake")
  endif()
  if(NOT EXISTS "${LIBRARY}")
    message(FATAL_ERROR "no-alloc: ${LIBRARY} is not built")
  endif()
  set(forbidden "malloc|calloc|realloc|free|aligned_alloc|posix_memalign|memalign|valloc|strdup"
    "strndup|operator new|operator delete|__cxa_throw|__cxa_allocate_exception"
    "__cxa_begin_catch|__cxa_rethrow|__gxx_personality_v0|_Unwind_Resume")
  if(NO_CLOCK)
    list(APPEND forbidden "time|clock|gettimeofday|clock_gettime")
  endif()
  list(JOIN forbidden "|" forbidden)
  # The name ends where a word would: "free" but not "freelist".
  set(forbidden "^(${forbidden})($|[^A-Za-z0-9_])")

  execute_process(COMMAND ${NM} -C --undefined-only ${LIBRARY}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "no-alloc: ${NM} failed on ${LIBRARY}")
  endif()
  string(REPLACE ";" "\\;" symbols "${symbols}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  set(hits)
  foreach(line IN LISTS symbols)
    if(line MATCHES "^ *U (.*)$")
      set(name "${CMAKE_MATCH_1}")
      if(name MATCHES "${forbidden}")
        list(APPEND hits "${name}")
      endif()
    endif()
  endforeach()
  if(hits)
    list(REMOVE_DUPLICATES hits)
    list(SORT hits)
    list(JOIN hits "\n  " hits)
    message(FATAL_ERROR "no-alloc: ${LIBRARY} references:\n  ${hits}")
  endif()
  message(STATUS "no-alloc: ${LIBRARY} clean")
  return()
endif()

function(quarn_no_alloc_test target)
  cmake_parse_arguments(ARG "NO_CLOCK" "" "" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  set(clock)
  if(ARG_NO_CLOCK)
    set(clock -DNO_CLOCK=ON)
  endif()
  add_test(NAME no-alloc.${target}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}> ${clock}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  set_tests_properties(no-alloc.${target} PROPERTIES LABELS no-alloc)
endfunction()

quarn_no_alloc_test(quarn_game NO_CLOCK)
quarn_no_alloc_test(quarn_system)

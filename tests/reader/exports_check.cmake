# Checks that a reader binary exports exactly the names of its export list
# (cmake/quarn_app_exports.list): the C interface the drop-in reads, nothing
# more, nothing missing. Prints "exports: ok" or what differs, and fails.
#   cmake -DREADELF=... -DFILE=... -DLIST=... -P exports_check.cmake
foreach(var READELF FILE LIST)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "exports_check: -D${var}=... is missing")
  endif()
endforeach()

file(READ ${LIST} list_text)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" list_text "${list_text}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t\n]*;" entries "${list_text}")
set(wanted "")
foreach(e ${entries})
  string(REGEX REPLACE "[ \t\n]*;$" "" e "${e}")
  list(APPEND wanted ${e})
endforeach()
list(SORT wanted)

execute_process(COMMAND ${READELF} --dyn-syms -W ${FILE}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exports_check: ${READELF} cannot read ${FILE}")
endif()
# Defined global symbols: a section index, not UND.
string(REPLACE "\n" ";" lines "${symbols}")
set(exported "")
foreach(line ${lines})
  if(line MATCHES "^ *[0-9]+: +[0-9a-f]+ +[0-9]+ +[A-Z_]+ +(GLOBAL|WEAK) +[A-Z]+ +([0-9]+|ABS|COM) +([^ @]+)")
    list(APPEND exported ${CMAKE_MATCH_3})
  endif()
endforeach()
list(SORT exported)

set(missing ${wanted})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${wanted})
if(missing OR extra)
  list(JOIN missing " " missing)
  list(JOIN extra " " extra)
  # Unwrapped, so that a test can match the whole line.
  message(NOTICE "exports: ${FILE} differs from ${LIST}: missing [${missing}], extra [${extra}]")
  message(FATAL_ERROR "exports: the binary does not export exactly its list")
endif()
list(JOIN exported " " exported)
message(STATUS "exports: ok (${exported})")

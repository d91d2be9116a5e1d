# One bounded libFuzzer run, as a test: QUARN_FUZZ_SECONDS (default 60) from
# the seeds, the mended findings and what earlier runs learnt. The fuzzer
# adds what it learns to CORPUS, a folder of the build, so the seeds in the
# repository stay small and reviewed. A finding fails the test; its input is
# kept under FINDINGS and belongs in fuzz/regressions/NAME/ once the fault is
# mended (the ordinary test run replays that folder).
#   cmake -DFUZZER=EXE -DNAME=events -DCORPUS=DIR -DFINDINGS=DIR -DMAX_LEN=N
#         [-DDICT=FILE] -DSOURCE=FUZZ_DIR -P run.cmake

set(seconds 60)
if(DEFINED ENV{QUARN_FUZZ_SECONDS} AND NOT "$ENV{QUARN_FUZZ_SECONDS}" STREQUAL "")
  set(seconds "$ENV{QUARN_FUZZ_SECONDS}")
  if(NOT seconds MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "QUARN_FUZZ_SECONDS must be a whole number of seconds above 0, not '${seconds}'")
  endif()
endif()

file(MAKE_DIRECTORY ${CORPUS} ${FINDINGS})
set(folders ${CORPUS})
foreach(dir ${SOURCE}/corpus/${NAME} ${SOURCE}/regressions/${NAME})
  if(IS_DIRECTORY ${dir})
    list(APPEND folders ${dir})
  endif()
endforeach()
set(extra)
if(DICT)
  list(APPEND extra -dict=${DICT})
endif()

# libFuzzer's own status lines go to the log; the test shows the outcome.
get_filename_component(log ${FINDINGS}/../fuzz_${NAME}.log ABSOLUTE)
list(JOIN folders ", " from)
message(STATUS "fuzz_${NAME}: ${seconds} s from ${from}")
execute_process(
  COMMAND ${FUZZER} ${folders} -max_total_time=${seconds} -max_len=${MAX_LEN} -timeout=20
          -artifact_prefix=${FINDINGS}/${NAME}- -print_final_stats=1 ${extra}
  OUTPUT_FILE ${log} ERROR_FILE ${log}
  RESULT_VARIABLE result)

file(STRINGS ${log} lines)
if(result EQUAL 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(Done |stat::number_of_executed_units|stat::peak_rss_mb)")
      message(STATUS "fuzz_${NAME}: ${line}")
    endif()
  endforeach()
  return()
endif()

# The report starts at the first line of the sanitizer's or the target's own.
set(report)
set(started OFF)
foreach(line IN LISTS lines)
  if(NOT started AND line MATCHES "(==[0-9]+==|quarn fuzz:|runtime error|deadly signal|ERROR:)")
    set(started ON)
  endif()
  if(started)
    string(APPEND report "${line}\n")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/paths.cmake")
quarn_glob(found "${FINDINGS}" "${NAME}-*")
message("${report}")
message(FATAL_ERROR "fuzz_${NAME}: finding (exit ${result}); input kept as ${found}; log ${log}")

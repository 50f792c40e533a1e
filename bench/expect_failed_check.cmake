# Runs a benchmark with one command left out (PELORIAN_BENCH_LEAVE_OUT) and
# passes only when the benchmark ends with status 1 and a FAILED line that
# names that command: its check of the command's result caught the command
# doing nothing. A crash, a status of 0 or a failure elsewhere fails.
#
#   cmake -DBENCH=path -DARGS="--sizes=0" -DLEAVE_OUT=Redo -P expect_failed_check.cmake
foreach(var BENCH LEAVE_OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not given")
  endif()
endforeach()
set(ENV{PELORIAN_BENCH_LEAVE_OUT} "${LEAVE_OUT}")
set(ENV{QT_QPA_PLATFORM} offscreen)
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND "${BENCH}" ${args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "with ${LEAVE_OUT} left out the benchmark ended with ${status}, not 1 (a failed check)\n${err}")
endif()
string(REPLACE "\n" ";" lines "${out}\n${err}")
foreach(line IN LISTS lines)
  string(FIND "${line}" "FAILED" failed)
  string(FIND "${line}" "${LEAVE_OUT}" named)
  if(failed GREATER -1 AND named GREATER -1)
    message("caught: ${line}")
    return()
  endif()
endforeach()
message(FATAL_ERROR "no FAILED line names ${LEAVE_OUT}\n${err}")

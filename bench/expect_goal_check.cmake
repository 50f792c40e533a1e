# Runs the list benchmark's comparison of two sizes (--goals SMALL LARGE) on
# notes written here, as each size's process writes them (ListGoals.h), and
# passes only when it judges as it must: a step, its Undo and its Redo
# within 3x their times at the small size + 100 ms pass (one of them just
# within); a Redo 0.1 ms over its bound fails, with a FAILED line naming
# it; so does an Undo timed at the small size and not at the large one.
#
#   cmake -DBENCH=path -DDIR=folder -P expect_goal_check.cmake
foreach(var BENCH DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not given")
  endif()
endforeach()
file(MAKE_DIRECTORY "${DIR}")
set(small "${DIR}/small")
set(step Source_SwapHeadRim_FirstAfterRead)
file(WRITE "${small}" "${step} 2000 0.005\nUndo_${step} 2000 0.010\nRedo_${step} 2000 0.002\nModelPopupEmptiesLists 2000 0.500\n#size 2000 40\n")

# goal_case(NAME LARGE_NOTES STATUS NAMED): the comparison ends with STATUS
# and, where NAMED is not empty, a FAILED line names that command.
function(goal_case name notes want named)
  set(large "${DIR}/${name}")
  file(WRITE "${large}" "${notes}#size 215092 380\n")
  execute_process(COMMAND "${BENCH}" --goals "${small}" "${large}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${name}:\n${out}${err}")
  if(NOT status STREQUAL "${want}")
    message(FATAL_ERROR "${name}: the comparison ended with ${status}, not ${want}")
  endif()
  if(named)
    string(FIND "${err}" "FAILED goal ${named}:" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: no FAILED line names ${named}")
    endif()
  endif()
endfunction()

# Bounds: the step 115 ms, its Undo 130 ms, its Redo 106 ms. The model
# pop-up is no step: its 5 s is information only. The other steps are left
# out at both sizes, as a filter leaves them.
goal_case(within "${step} 1 0.11499\nUndo_${step} 1 0.050\nRedo_${step} 1 0.106\nModelPopupEmptiesLists 1 5.0\n" 0 "")
goal_case(redo_over "${step} 1 0.020\nUndo_${step} 1 0.050\nRedo_${step} 1 0.1061\nModelPopupEmptiesLists 1 0.1\n" 1
  Redo_${step})
goal_case(undo_untimed "${step} 1 0.020\nRedo_${step} 1 0.050\n" 1 Undo_${step})

# Plays one script twice with the same seed and fails unless both traces agree line for
# line: the game's simulated time, random source and input path leave nothing to chance.
# -DBIN=game -DSCRIPT=file [-DSIZE=WxH] [-DSEED=N]
if(NOT SIZE)
  set(SIZE 540x960)
endif()
if(NOT SEED)
  set(SEED 7)
endif()
# One writable folder, emptied before each run: its path shows in the trace.
string(RANDOM LENGTH 8 tag)
set(writable "/tmp/salon-twice-${tag}")
foreach(run 1 2)
  file(REMOVE_RECURSE ${writable})
  file(MAKE_DIRECTORY ${writable})
  execute_process(COMMAND ${BIN} --headless --size ${SIZE} --seed ${SEED} --writable ${writable}
                          --script ${SCRIPT}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run}: exit status ${rc}\n${err}")
  endif()
  set(trace${run} "${out}")
endforeach()
file(REMOVE_RECURSE ${writable})
if(NOT trace1 STREQUAL trace2)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/twice-1.txt "${trace1}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/twice-2.txt "${trace2}")
  message(FATAL_ERROR
          "the two traces differ: see twice-1.txt and twice-2.txt in ${CMAKE_CURRENT_BINARY_DIR}")
endif()
string(LENGTH "${trace1}" n)
message(STATUS "both runs wrote the same ${n}-byte trace")

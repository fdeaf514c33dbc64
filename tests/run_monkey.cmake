# Runs the monkey headless and checks that the game still answers at the end.
# -DBIN=game -DEVENTS=N -DSEED=S -DSIZE=WxH
include(${CMAKE_CURRENT_LIST_DIR}/run_helpers.cmake)
salon_writable_folder(salon-monkey)
execute_process(COMMAND ${BIN} --monkey ${EVENTS} --seed ${SEED} --size ${SIZE}
                        --writable ${writable}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${writable})
if(NOT rc EQUAL 0 OR NOT out MATCHES "the game still answers")
  message(FATAL_ERROR "monkey seed ${SEED} at ${SIZE}: exit status ${rc}\n${err}\n${out}")
endif()
message(STATUS "${out}")

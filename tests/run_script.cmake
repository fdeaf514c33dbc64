# Runs the game headless on a script and checks that each expected text appears in the trace.
# -DBIN=game -DSCRIPT=file -DEXPECT="text1;text2" [-DSIZE=WxH]
# [-DPNG=name -DPNG_SIZE=WxH]: the script must leave that file in the writable folder, a
# whole PNG (signature, header, end chunk) of that pixel size.
if(NOT SIZE)
  set(SIZE 540x960)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/run_helpers.cmake)
salon_writable_folder(salon-e2e)
execute_process(COMMAND ${BIN} --headless --size ${SIZE} --writable ${writable} --script ${SCRIPT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(png_problem "")
if(PNG)
  salon_png_problem("${writable}/${PNG}" ${PNG} ${PNG_SIZE})
endif()
file(REMOVE_RECURSE ${writable})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit status ${rc}\n${err}\n${out}")
endif()
foreach(want ${EXPECT})
  string(FIND "${out}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "trace lacks '${want}'\n${out}")
  endif()
endforeach()
if(png_problem)
  message(FATAL_ERROR "${png_problem}\n${out}")
endif()
message(STATUS "${out}")

# Plays the whole game headless with the game's own whole-game script (--demo) on one surface
# and checks its trace: each expected text in order, no picture, sound, particle file or
# font that was missing or broken, and the award's photograph "Superstar.png" left in the
# writable folder as a whole 768 x 1024 PNG.
# -DBIN=game -DSIZE=WxH -DEXPECT="text1;text2;..."
include(${CMAKE_CURRENT_LIST_DIR}/../run_helpers.cmake)
salon_writable_folder(salon-playthrough)
set(ENV{SALON_TRACE_ASSETS} 1)
execute_process(COMMAND ${BIN} --headless --demo --size ${SIZE} --writable ${writable}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
# The award's photograph is of the 768 x 1024 stage.
salon_png_problem("${writable}/Superstar.png" Superstar.png 768x1024)
file(REMOVE_RECURSE ${writable})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit status ${rc}\n${err}\n${out}")
endif()
# Each expectation is looked for after the one before it.
set(rest "${out}")
foreach(want ${EXPECT})
  string(FIND "${rest}" "${want}" at)
  if(at EQUAL -1)
    string(LENGTH "${out}" all)
    string(LENGTH "${rest}" left)
    math(EXPR done "${all} - ${left}")
    string(SUBSTRING "${out}" 0 ${done} played)
    message(FATAL_ERROR "after what was found so far, the trace lacks '${want}'\n"
                        "--- the trace up to there ---\n${played}")
  endif()
  string(LENGTH "${want}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
string(REGEX MATCHALL "asset \"[^\"]*\" missing" missing "${out}")
string(REGEX MATCHALL "log (missing picture|broken picture|particles: |sound \"|font \")[^\n]*"
       broken "${out}")
if(missing OR broken)
  string(REPLACE ";" "\n" list "${missing};${broken}")
  message(FATAL_ERROR "the whole game looked for files that are missing or broken:\n${list}")
endif()
if(png_problem)
  message(FATAL_ERROR "${png_problem}")
endif()
list(LENGTH EXPECT checks)
message(STATUS "the whole game at ${SIZE}: ${checks} steps in order, every file found")

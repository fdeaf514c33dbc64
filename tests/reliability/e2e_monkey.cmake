# The monkey under the sanitizers: 50,000 random events over every built screen, in ten
# runs of other seeds and screen shapes so that they run side by side.
include_guard(GLOBAL)
set(salon_monkey_runs "1 540x960" "2 768x1024" "3 1080x2400" "4 1024x768" "5 320x480"
    "6 720x1600" "7 600x800" "8 1080x1920" "9 2048x1536" "10 480x1040")
foreach(run IN LISTS salon_monkey_runs)
  separate_arguments(run)
  list(GET run 0 seed)
  list(GET run 1 size)
  add_test(NAME reliability.monkey_${seed}
           COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DEVENTS=5000
                   -DSEED=${seed} -DSIZE=${size} -P ${CMAKE_CURRENT_LIST_DIR}/../run_monkey.cmake)
  set_tests_properties(reliability.monkey_${seed} PROPERTIES LABELS reliability
                       ENVIRONMENT "${SALON_TEST_ENV}" TIMEOUT 1500
                       COST 100)
endforeach()

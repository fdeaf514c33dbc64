# Level 1 played headless from the level map to the overlay's next button. The next button
# only takes a tap once the room cleaning has called ViewComplete, so a state line with
# ViewNo=2 shows that the whole level was played. The script's points are worked out for a
# 540 x 960 surface.
include_guard(GLOBAL)
add_test(NAME e2e.level1
         COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/level1.txt "-DEXPECT=state ViewNo=2"
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmake)
set_tests_properties(e2e.level1 PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")

# Level 4 played headless from the title screen through the level map (dragged to level 4)
# to the overlay's next button: ViewNo=5 shows that the manicure called ViewComplete.
add_test(NAME e2e.level4
         COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/level4.txt
                 "-DEXPECT=scene Manicure;sound play \"Level_Complete_Done.mp3\";state ViewNo=5"
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmake)
set_tests_properties(e2e.level4 PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")

# Determinism: level 4 (with the level map's random advertisement choices on the way) played
# twice with one seed gives the same trace.
add_test(NAME e2e.level4_twice
         COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/level4.txt
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_twice.cmake)
set_tests_properties(e2e.level4_twice PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")

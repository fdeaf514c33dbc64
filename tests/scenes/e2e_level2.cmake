# Level 2 played headless from the title screen through the level map (dragged to level 2)
# to the overlay's next button: ViewNo=3 shows that the car repair, with its wire puzzle,
# called ViewComplete. The script's points are worked out for a 540 x 960 surface.
include_guard(GLOBAL)
add_test(NAME e2e.level2
         COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/level2.txt
                 "-DEXPECT=scene CarRepairing;state ViewNo=2;sound play \"PopupExit.mp3\";sound play \"Level_Complete_Done.mp3\";state ViewNo=3"
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmake)
set_tests_properties(e2e.level2 PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")

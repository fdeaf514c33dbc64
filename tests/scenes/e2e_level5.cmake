# Level 5 played headless from the title screen through the level map (dragged to level 5)
# to the overlay's next button, with design 1 traced along its outline: ViewNo=6 shows that
# the pedicure called ViewComplete. The script's points are worked out for 540 x 960.
include_guard(GLOBAL)
add_test(NAME e2e.level5
         COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/level5.txt
                 "-DEXPECT=scene Pedicure;sound play \"Level_Complete_Done.mp3\";state ViewNo=6"
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmake)
set_tests_properties(e2e.level5 PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")

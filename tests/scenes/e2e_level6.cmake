# Level 6 played headless from the title screen through the level map (dragged to level 6)
# to the overlay's next button: ViewNo=7 shows that the face spa called ViewComplete. The
# script's points are the face spa's own numbers, written by scripts/level6_gen.py.
include_guard(GLOBAL)
add_test(NAME e2e.level6
         COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/level6.txt
                 "-DEXPECT=scene FaceSpa;sound play \"Level_Complete_Done.mp3\";state ViewNo=7"
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmake)
set_tests_properties(e2e.level6 PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")

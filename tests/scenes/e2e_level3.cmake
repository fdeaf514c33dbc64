# Level 3 played headless from the title screen through the level map to the overlay's next
# button. The next button only takes a tap once the back spa has called ViewComplete, so a
# state line with ViewNo=4 shows that the whole level was played. The script is written by
# scripts/level3_gen.py for a 540 x 960 surface.
include_guard(GLOBAL)
add_test(NAME e2e.level3
         COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/level3.txt
                 "-DEXPECT=scene BackSpa;sound play \"Level_Complete_Done.mp3\";log Vec2(;state ViewNo=4"
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmake)
set_tests_properties(e2e.level3 PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")

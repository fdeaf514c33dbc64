# Level 12 played headless from the title screen through the level map, the stage
# decoration, the contest and the award to the overlay's next button, at 540x960. The award's
# photograph must be left in the writable folder as a whole 768 x 1024 PNG of the stage.
include_guard(GLOBAL)
add_test(NAME e2e.level12
         COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/level12.txt
                 "-DEXPECT=scene ContestDecoration;state ViewNo=12;scene ContestView;scene AwardView;host ShareTo \"Superstar.png\";host saveToGallery \"Superstar.png\";scene LevelScreen"
                 -DPNG=Superstar.png -DPNG_SIZE=768x1024
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmake)
set_tests_properties(e2e.level12 PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")

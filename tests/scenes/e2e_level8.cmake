# Level 8 (henna on the feet) played headless from the title screen through the level map
# to the overlay's next button: the design choice, the four tools of the application, a
# rewarded unlock and a piece of jewellery in each category. ViewNo=9 shows that the
# jewellery called ViewComplete. The script (written by scripts/henna_gen.py) is for a
# 540 x 960 surface.
add_test(NAME e2e.level8
         COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/level8.txt
                 "-DEXPECT=scene MehndiSelection;scene MehndiView;scene Ornament;host showRewardedAd;sound play \"Level_Complete_Done.mp3\";state ViewNo=9"
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmake)
set_tests_properties(e2e.level8 PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")

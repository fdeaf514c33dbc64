# Level 9 played headless from the title screen through the level map to the overlay's next
# button: one item of each of the ten make-up categories, the fanfare, and ViewNo=10 once the
# next button has been pressed. The script's points are worked out for a 540 x 960 surface by
# scripts/level9_gen.py.
salon_script_test(e2e.level9 scenes ${CMAKE_CURRENT_LIST_DIR}/scripts/level9.txt
  "scene MakeUp" "sound play \"Level_Complete_Done.mp3\"" "state ViewNo=10")

# Level 10 played headless from the title screen through the level map to the overlay's next
# button: an item of each of the seven garment categories, the fanfare, and ViewNo=11 once
# the next button has been pressed. Then level 9 and level 10 in one run: the make-up chosen
# in level 9 (item 10 of every category) is in the look record when the dress-up opens and
# on the girl's small face in its node tree. The scripts' points are worked out for a
# 540 x 960 surface by scripts/level10_gen.py.
salon_script_test(e2e.level10 scenes ${CMAKE_CURRENT_LIST_DIR}/scripts/level10.txt
  "scene GirlDressup" "sound play \"Level_Complete_Done.mp3\"" "state ViewNo=11")
salon_script_test(e2e.level9_10 scenes ${CMAKE_CURRENT_LIST_DIR}/scripts/level9_10.txt
  "scene MakeUp" "scene GirlDressup"
  "SetItem=0,10,10,10,10,10,10,10,10,10,10,1,1,1,1,1,1,1,"
  "pic=\"MVface2.png\"" "pic=\"MVuse110.png\"" "pic=\"MVuse510.png\"" "pic=\"MVuse1010.png\""
  "sound play \"Level_Complete_Done.mp3\"" "state ViewNo=11")

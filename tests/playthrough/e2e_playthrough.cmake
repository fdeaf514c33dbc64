# The whole game played headless on the three surfaces, from the splash through every level
# in the map's order to the last next button, with the whole-game script built into the game
# (the one the demo and the gallery play, tests/playthrough/whole_game_<surface>.txt). After
# each level its fanfare sounds, the map opens again and ViewNo is one higher; the award's
# photograph is written and no file the game looks for is missing.
include_guard(GLOBAL)
# Each level: its number and the scenes it shows, in order.
set(salon_levels
    "1|SleepingView|CleaningView"
    "2|CarRepairing"
    "3|BackSpa"
    "4|Manicure"
    "5|Pedicure"
    "6|FaceSpa"
    "7|MehndiSelection|MehndiView|Ornament"
    "8|MehndiSelection|MehndiView|Ornament"
    "9|MakeUp"
    "10|GirlDressup"
    "11|HairSelection|HairMaking"
    "12|ContestDecoration|ContestView|AwardView")
set(salon_expect "scene MainScreen" "scene LevelScreen")
foreach(row IN LISTS salon_levels)
  string(REPLACE "|" ";" fields "${row}")
  list(POP_FRONT fields level first)
  list(APPEND salon_expect "scene ${first}" "state ViewNo=${level} ")
  foreach(scene IN LISTS fields)
    list(APPEND salon_expect "scene ${scene}")
  endforeach()
  # ViewNo stops at 12.
  math(EXPR after "${level} + 1")
  if(after GREATER 12)
    set(after 12)
  endif()
  list(APPEND salon_expect "sound play \"Level_Complete_Done.mp3\"" "scene LevelScreen"
       "state ViewNo=${after} ")
endforeach()
foreach(size 768x1024 540x960 1080x2400)
  add_test(NAME playthrough.${size}
           COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=${size}
                   "-DEXPECT=${salon_expect}" -P ${CMAKE_CURRENT_LIST_DIR}/run_playthrough.cmake)
  set_tests_properties(playthrough.${size} PROPERTIES LABELS playthrough
                       ENVIRONMENT "${SALON_TEST_ENV}" TIMEOUT 1500)
endforeach()

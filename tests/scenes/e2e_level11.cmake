# Level 11 played headless from the title screen through the level map (dragged to level 11)
# to the overlay's next button, once per hair style: the style choice records the style, the
# comb sounds, the styling scene calls ViewComplete and the next button sets ViewNo to 12.
# The scripts are written by scripts/level11_gen.py for a 540 x 960 surface.
include_guard(GLOBAL)
foreach(style 1 2 3)
  if(style EQUAL 1)
    set(name e2e.level11)
    set(script level11.txt)
  else()
    set(name e2e.level11_style${style})
    set(script level11_style${style}.txt)
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> -DSIZE=540x960
                   -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/${script}
                   "-DEXPECT=scene HairSelection;scene HairMaking;selectedHair=${style};sound play \"comb.mp3\";sound play \"Level_Complete_Done.mp3\";state ViewNo=12"
                   -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmake)
  set_tests_properties(${name} PROPERTIES LABELS scenes ENVIRONMENT "${SALON_TEST_ENV}")
endforeach()

# Broken assets: every picture, sound, particle file and font that a level's end-to-end
# script loads is deleted, emptied and filled with random bytes in turn, and the script is
# played on each broken tree (tests/reliability/broken_assets.sh). Each level is a row: its
# script, the surface it is written for, what its trace shows once the level is finished,
# and the files whose placeholder cannot stand in (the level then need not finish). A row
# leaves out the files the rows before it load (the title screen, the map, the frame, the
# pictures levels share), which their own runs break already.
include_guard(GLOBAL)
set(salon_broken_levels
    "level1|state ViewNo=2|"
    # The opened hood's placeholder is smaller than the hood the script taps to close.
    "level2|state ViewNo=3|CRopen2.png"
    "level3|state ViewNo=4|"
    # The next button's placeholder is 64 units wide, the button 144: the script taps it off
    # its centre, past the placeholder.
    "level4|state ViewNo=5|uiNext.png"
    # The design list takes its size from the design panel's picture: within a placeholder
    # panel the script's tap misses design 1.
    "level5|state ViewNo=6|PVTatooPanel.png"
    "level6|state ViewNo=7|"
    # The design panel's placeholder is narrower than the list the script scrolls.
    "level7|state ViewNo=8|HMPenal.png"
    "level8|state ViewNo=9|"
    # The category bar lays its tools out by their widths, and the item list sits in the
    # panel: with placeholders the script's taps land elsewhere.
    "level9|state ViewNo=10|MVpanel.png MVtool4.png MVtool8.png MVtool9.png MVtool10.png"
    # The item list is sized from its panel: with a placeholder panel the items move away.
    "level10|state ViewNo=11|DVPanel.png"
    "level11|state ViewNo=12|"
    # The last level keeps ViewNo at 12: its fanfare shows that it was finished.
    "level12|sound play \"Level_Complete_Done.mp3\"|CDPanel.png CDthumb11.png CDthumb21.png CDthumb31.png CDthumb41.png")
set(salon_scripts ${CMAKE_CURRENT_LIST_DIR}/../scenes/scripts)
set(salon_broken_shards 3)
foreach(row IN LISTS salon_broken_levels)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 level)
  list(GET fields 1 expect)
  list(GET fields 2 incomplete)
  separate_arguments(incomplete)
  set(script ${salon_scripts}/${level}.txt)
  if(NOT earlier)
    set(skip -)
  else()
    string(REPLACE ";" "," skip "${earlier}")
  endif()
  foreach(mode deleted empty random)
    foreach(shard RANGE 1 ${salon_broken_shards})
      set(name reliability.broken_assets.${level}.${mode}.${shard})
      add_test(NAME ${name}
               COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/broken_assets.sh
                       $<TARGET_FILE:spotlight-salon> ${CMAKE_BINARY_DIR}/assets ${script} 540x960
                       ${expect} ${mode} ${shard}/${salon_broken_shards} ${skip} ${incomplete})
      # The longest tests of the run: a high cost makes CTest start them first.
      set_tests_properties(${name} PROPERTIES LABELS reliability ENVIRONMENT "${SALON_TEST_ENV}"
                           TIMEOUT 1500 COST 200)
    endforeach()
  endforeach()
  list(APPEND earlier ${script})
endforeach()

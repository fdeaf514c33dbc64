# Broken assets: every picture, sound, particle file and font that a level's end-to-end
# script loads is deleted, emptied and filled with random bytes in turn, and the script is
# played on each broken tree (tests/reliability/broken_assets.sh). Each level is a row: its
# script, the surface it is written for, what its trace shows once the level is finished,
# and the files whose placeholder cannot stand in (the level then need not finish).
include_guard(GLOBAL)
set(salon_broken_levels
    "level1|${CMAKE_CURRENT_LIST_DIR}/../scenes/scripts/level1.txt|540x960|state ViewNo=2|"
    # The next button's placeholder is 64 units wide, the button 144: the script taps it off
    # its centre, past the placeholder.
    "level4|${CMAKE_CURRENT_LIST_DIR}/../scenes/scripts/level4.txt|540x960|state ViewNo=5|uiNext.png")
set(salon_broken_shards 3)
foreach(row IN LISTS salon_broken_levels)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 level)
  list(GET fields 1 script)
  list(GET fields 2 size)
  list(GET fields 3 expect)
  list(GET fields 4 incomplete)
  separate_arguments(incomplete)
  foreach(mode deleted empty random)
    foreach(shard RANGE 1 ${salon_broken_shards})
      set(name reliability.broken_assets.${level}.${mode}.${shard})
      add_test(NAME ${name}
               COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/broken_assets.sh
                       $<TARGET_FILE:spotlight-salon> ${CMAKE_BINARY_DIR}/assets ${script} ${size}
                       ${expect} ${mode} ${shard}/${salon_broken_shards} ${incomplete})
      set_tests_properties(${name} PROPERTIES LABELS reliability ENVIRONMENT "${SALON_TEST_ENV}"
                           TIMEOUT 1500)
    endforeach()
  endforeach()
endforeach()

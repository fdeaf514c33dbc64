salon_script_test(e2e.title_to_map app ${CMAKE_CURRENT_LIST_DIR}/scripts/title_to_map.txt
  "scene Loading" "scene MainScreen" "music play \"superstarBG.mp3\" loop=1"
  "host hideBanner" "host showRectBanner" "scene LevelScreen" "tempNext=0")

# Bad command lines and scripts stop with exit status 2 and a message naming the fault.
function(salon_refused_test name expect)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:spotlight-salon> "-DARGS=${ARGN}"
                   "-DEXPECT=${expect}" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_refused.cmake)
  set_tests_properties(${name} PROPERTIES LABELS app ENVIRONMENT "${SALON_TEST_ENV}")
endfunction()
salon_refused_test(e2e.unknown_option "unknown option '--fullscreen'" --headless --fullscreen)
salon_refused_test(e2e.malformed_script "line 2" --headless --script
                   ${CMAKE_CURRENT_LIST_DIR}/scripts/malformed.txt)

# The game installed into a temporary prefix runs without the build tree.
add_test(NAME app.install
         COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
                 -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/title_to_map.txt
                 -P ${CMAKE_CURRENT_LIST_DIR}/../run_installed.cmake)
set_tests_properties(app.install PROPERTIES LABELS app ENVIRONMENT "${SALON_TEST_ENV}")

# The set-up script waits for another package manager's lock instead of failing.
add_test(NAME app.install_deps_waits_for_lock
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../run_install_deps_lock.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(app.install_deps_waits_for_lock PROPERTIES LABELS app)
# Scripts come from regular files of at most 16 MB (or standard input).
salon_refused_test(e2e.script_not_a_file "not a regular file" --headless --script /dev/zero)
salon_refused_test(e2e.script_out_of_range "value out of range" --headless --script
                   ${CMAKE_CURRENT_LIST_DIR}/scripts/out_of_range.txt)

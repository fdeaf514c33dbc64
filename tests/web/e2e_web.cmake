# The game in a browser (ctest -L web): the WebAssembly build's raster kernels against the
# exact integer results, under Node; the page in Debian's headless chromium, whose level 1
# trace must be the native one; and levels 1 and 4 played in it with the mouse
# (scripts/web-test.sh builds build-web/ first when needed).
include_guard(GLOBAL)
foreach(part raster page mouse)
  add_test(NAME web.${part}
           COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web-test.sh $<TARGET_FILE:spotlight-salon>
                   ${CMAKE_BINARY_DIR}/assets ${part})
  set_tests_properties(web.${part} PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 1500
                       ENVIRONMENT "${SALON_TEST_ENV}")
endforeach()

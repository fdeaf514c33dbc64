# The whole-game scripts of tests/playthrough, which the demo and the gallery play, are built
# into the game (the desktop's and the browser's): PLAYTHROUGH_SOURCE is the source made of
# them.
include_guard(GLOBAL)
file(GLOB PLAYTHROUGH_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/playthrough/whole_game_*.txt)
set(PLAYTHROUGH_SOURCE ${CMAKE_BINARY_DIR}/generated/playthrough_scripts.cpp)
add_custom_command(OUTPUT ${PLAYTHROUGH_SOURCE}
                   COMMAND ${CMAKE_COMMAND} -DOUT=${PLAYTHROUGH_SOURCE} "-DSCRIPTS=${PLAYTHROUGH_SCRIPTS}"
                           -P ${CMAKE_SOURCE_DIR}/cmake/embed_scripts.cmake
                   DEPENDS ${PLAYTHROUGH_SCRIPTS} ${CMAKE_SOURCE_DIR}/cmake/embed_scripts.cmake
                   COMMENT "Building the whole-game scripts into the game" VERBATIM)

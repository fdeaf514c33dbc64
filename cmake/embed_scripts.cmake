# Writes OUT, a C++ source holding the whole-game scripts SCRIPTS (files named
# whole_game_<W>x<H>.txt) as string constants, for the demo and the gallery: the installed
# game plays them without looking for files.
set(body "")
set(table "")
foreach(script ${SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  string(REGEX MATCH "([0-9]+)x([0-9]+)$" size ${name})
  if(NOT size)
    message(FATAL_ERROR "${script}: the name does not end in the surface WxH")
  endif()
  set(w ${CMAKE_MATCH_1})
  set(h ${CMAKE_MATCH_2})
  file(READ ${script} text)
  if(text MATCHES "\\)salon\"")
    message(FATAL_ERROR "${script} holds the string's closing mark")
  endif()
  string(APPEND body "const char kScript${w}x${h}[] = R\"salon(${text})salon\";\n")
  string(APPEND table "    {${w}, ${h}, kScript${w}x${h}},\n")
endforeach()
file(WRITE ${OUT}.tmp
     "// Made at build time from tests/playthrough/whole_game_*.txt; do not edit.\n"
     "#include \"app/playthrough.h\"\n\nnamespace {\n${body}}  // namespace\n\n"
     "std::vector<PlaythroughScript> builtInPlaythroughScripts() {\n"
     "  return {\n${table}  };\n}\n")
# Only a changed text rebuilds the game.
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)

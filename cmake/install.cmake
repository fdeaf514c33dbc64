# Installing the game: `cmake --install <build> --prefix <prefix>` puts the binary in bin/,
# the generated assets in share/spotlight-salon/ (where the binary finds them from its own
# location), a desktop entry and icons so that the game shows in the desktop's menu, and the
# manual page. Any prefix works (~/.local, /usr/local, a packaging root with DESTDIR).
include(GNUInstallDirs)

install(TARGETS spotlight-salon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/spotlight-salon)
install(FILES ${CMAKE_SOURCE_DIR}/dist/spotlight-salon.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The desktop entry names the binary by its full installed path, worked out when installing,
# since `--prefix` may differ from the prefix the build was configured with and a desktop
# session's PATH often lacks ~/.local/bin.
install(CODE "
  set(SALON_INSTALLED_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/spotlight-salon\")
  set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  configure_file(\"${CMAKE_SOURCE_DIR}/dist/spotlight-salon.desktop.in\"
                 \"\${dir}/spotlight-salon.desktop\" @ONLY)
  message(STATUS \"Installing: \${dir}/spotlight-salon.desktop\")
")

# The icon: the game's own "Icon.png" drawn again at the sizes the icon theme looks for.
if(SALON_ASSETS AND TARGET salon-svg)
  file(GLOB art_lib CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/lib/*)
  set(icon_outputs)
  foreach(px 48 64 128 256)
    set(out ${CMAKE_BINARY_DIR}/desktop-icons/${px}/Icon.png)
    add_custom_command(
      OUTPUT ${out}
      COMMAND salon-svg --lib ${CMAKE_SOURCE_DIR}/assets/art/lib --out
              ${CMAKE_BINARY_DIR}/desktop-icons/${px} --size ${px}x${px}
              ${CMAKE_SOURCE_DIR}/assets/art/Resources/Icon.svg
      DEPENDS salon-svg ${CMAKE_SOURCE_DIR}/assets/art/Resources/Icon.svg ${art_lib}
      COMMENT "Desktop icon ${px}x${px}"
      VERBATIM)
    list(APPEND icon_outputs ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${px}x${px}/apps
            RENAME spotlight-salon.png)
  endforeach()
  add_custom_target(desktop-icons ALL DEPENDS ${icon_outputs})
endif()

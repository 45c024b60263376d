# `cmake --install` lays the game out the way a Linux desktop expects, in the
# GNU folders of cmake/InstallDirs.cmake (defaults under the prefix):
#   bin/trellimar                                  the program (--strip strips it)
#   share/trellimar/assets/                        its images, sounds and font, found from bin/
#   share/applications/<id>.desktop                the menu entry
#   share/metainfo/<id>.metainfo.xml               what software centres show
#   share/icons/hicolor/NxN/apps/<id>.png, scalable/apps/<id>.svg
#   share/man/man6/trellimar.6
#   share/doc/trellimar/LICENSE, README.md         (the font's licence sits beside the font)
# <id> is TRELLIMAR_DESKTOP_ID.
install(TARGETS trellimar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The theme icons are the desktop's, not the game's: they go to the theme.
install(DIRECTORY "${TRELLIMAR_STAGED_ASSETS}/" DESTINATION ${TRELLIMAR_ASSETS_INSTALL_DIR}
        PATTERN ".staged" EXCLUDE PATTERN "icons" EXCLUDE)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/icons/" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
install(FILES "${CMAKE_SOURCE_DIR}/data/${TRELLIMAR_DESKTOP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES "${CMAKE_SOURCE_DIR}/data/${TRELLIMAR_DESKTOP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The manual names the folders this build installs to.
set(TRELLIMAR_MAN_ASSETS "${CMAKE_INSTALL_FULL_DATADIR}/trellimar/assets")
configure_file("${CMAKE_SOURCE_DIR}/data/trellimar.6.in" "${CMAKE_BINARY_DIR}/trellimar.6" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/trellimar.6" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/README.md" DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `cmake --install` lays the game out the way a Linux desktop expects: the
# program in bin/, its assets in share/trellimar/assets (where the program
# looks, relative to itself, so any prefix works), the menu entry and the
# icon theme's sizes and scalable icon, named after the desktop id.
install(TARGETS trellimar RUNTIME DESTINATION bin)
# The theme icons are the desktop's, not the game's: they go to the theme.
install(DIRECTORY "${TRELLIMAR_STAGED_ASSETS}/" DESTINATION share/trellimar/assets
        PATTERN ".staged" EXCLUDE PATTERN "icons" EXCLUDE)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/icons/" DESTINATION share/icons)
install(FILES "${CMAKE_SOURCE_DIR}/data/${TRELLIMAR_DESKTOP_ID}.desktop" DESTINATION share/applications)

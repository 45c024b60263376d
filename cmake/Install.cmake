# `cmake --install` lays the game out the way a Linux desktop expects: the
# program in bin/, its assets in share/trellimar/assets (where the program
# looks, relative to itself, so any prefix works), the menu entry and the
# icon theme sizes.
install(TARGETS trellimar RUNTIME DESTINATION bin)
install(DIRECTORY "${TRELLIMAR_STAGED_ASSETS}/" DESTINATION share/trellimar/assets
        PATTERN ".staged" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/data/trellimar.desktop" DESTINATION share/applications)
foreach(size 48 128 256)
  install(FILES "${CMAKE_SOURCE_DIR}/assets/trellimar_icon_${size}.png"
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME trellimar.png)
endforeach()

# Copies assets/ into the build tree and adds the game font from its Debian
# package under the name the game asks for ("fonts/Birdy Game.ttf"). The
# font's own licence, the SIL Open Font License that came with it, is
# committed beside it as assets/fonts/OFL.txt (it is not ours to relicense).
# The game's build needs nothing else: every other asset is committed, made
# by the generators that only a build with TRELLIMAR_BUILD_TESTS has.
set(TRELLIMAR_FONT_SOURCE "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf" CACHE FILEPATH "Font installed as fonts/Birdy Game.ttf")
set(TRELLIMAR_STAGED_ASSETS "${CMAKE_BINARY_DIR}/assets")
if(NOT EXISTS "${TRELLIMAR_FONT_SOURCE}")
  message(FATAL_ERROR "Font ${TRELLIMAR_FONT_SOURCE} not found: install the Debian package fonts-comfortaa")
endif()
file(GLOB_RECURSE TRELLIMAR_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT "${TRELLIMAR_STAGED_ASSETS}/.staged"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/assets" "${TRELLIMAR_STAGED_ASSETS}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TRELLIMAR_STAGED_ASSETS}/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy "${TRELLIMAR_FONT_SOURCE}" "${TRELLIMAR_STAGED_ASSETS}/fonts/Birdy Game.ttf"
  COMMAND ${CMAKE_COMMAND} -E touch "${TRELLIMAR_STAGED_ASSETS}/.staged"
  DEPENDS ${TRELLIMAR_ASSET_FILES}
  COMMENT "Staging game assets")
add_custom_target(stage_assets ALL DEPENDS "${TRELLIMAR_STAGED_ASSETS}/.staged")

# The browser build: under Emscripten's toolchain (scripts/web.sh runs it)
# the same engine and game sources become build-web/site/, a page and what
# it loads. Included in place of Dependencies.cmake; defines the same dep_*
# library targets, and trellimar_add_web_program() for the program itself.
#
# The third-party libraries are Debian's sources built with Emscripten by
# scripts/web.sh, each installed in a folder of its own; TRELLIMAR_WEB_DEPS
# lists those folders.
set(TRELLIMAR_WEB_DEPS "" CACHE STRING "Install folders of the third-party libraries built for the web")
set(TRELLIMAR_WEB_FILES "${CMAKE_CURRENT_LIST_DIR}/web")

# Emscripten's toolchain looks only inside its own sysroot; these folders
# are outside it on purpose, so they are searched alone.
function(trellimar_web_dependency name header library)
  find_path(TRELLIMAR_WEB_${name}_INCLUDE ${header} PATHS ${TRELLIMAR_WEB_DEPS}
    PATH_SUFFIXES include include/freetype2 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(TRELLIMAR_WEB_${name}_LIBRARY ${library} PATHS ${TRELLIMAR_WEB_DEPS}
    PATH_SUFFIXES lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT TRELLIMAR_WEB_${name}_INCLUDE OR NOT TRELLIMAR_WEB_${name}_LIBRARY)
    message(FATAL_ERROR "Web build: ${library} not found in TRELLIMAR_WEB_DEPS (scripts/web.sh builds it)")
  endif()
  add_library(dep_${name} INTERFACE)
  target_include_directories(dep_${name} SYSTEM INTERFACE ${TRELLIMAR_WEB_${name}_INCLUDE})
  target_link_libraries(dep_${name} INTERFACE ${TRELLIMAR_WEB_${name}_LIBRARY})
endfunction()

trellimar_web_dependency(box2d box2d/box2d.h box2d)
trellimar_web_dependency(freetype ft2build.h freetype)
trellimar_web_dependency(pugixml pugixml.hpp pugixml)
trellimar_web_dependency(sqlite sqlite3.h sqlite3)
trellimar_web_dependency(stb stb_image.h stb)
# For the sound alone. Not SYSTEM: Emscripten puts its own SDL headers, an
# older SDL's, on the system path before any other.
find_path(TRELLIMAR_WEB_SDL2_INCLUDE SDL.h PATHS ${TRELLIMAR_WEB_DEPS} PATH_SUFFIXES include/SDL2
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(TRELLIMAR_WEB_SDL2_LIBRARY SDL2 PATHS ${TRELLIMAR_WEB_DEPS} PATH_SUFFIXES lib
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(TRELLIMAR_WEB_SDL2_MIXER_INCLUDE SDL_mixer.h PATHS ${TRELLIMAR_WEB_DEPS} PATH_SUFFIXES include/SDL2
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(TRELLIMAR_WEB_SDL2_MIXER_LIBRARY SDL2_mixer PATHS ${TRELLIMAR_WEB_DEPS} PATH_SUFFIXES lib
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TRELLIMAR_WEB_SDL2_INCLUDE OR NOT TRELLIMAR_WEB_SDL2_LIBRARY OR NOT TRELLIMAR_WEB_SDL2_MIXER_INCLUDE
   OR NOT TRELLIMAR_WEB_SDL2_MIXER_LIBRARY)
  message(FATAL_ERROR "Web build: SDL2 or SDL2_mixer not found in TRELLIMAR_WEB_DEPS (scripts/web.sh builds them)")
endif()
add_library(dep_sdl2 INTERFACE)
target_include_directories(dep_sdl2 INTERFACE ${TRELLIMAR_WEB_SDL2_INCLUDE})
target_link_libraries(dep_sdl2 INTERFACE ${TRELLIMAR_WEB_SDL2_LIBRARY})
add_library(dep_sdl2_mixer INTERFACE)
target_include_directories(dep_sdl2_mixer INTERFACE ${TRELLIMAR_WEB_SDL2_MIXER_INCLUDE})
target_link_libraries(dep_sdl2_mixer INTERFACE ${TRELLIMAR_WEB_SDL2_MIXER_LIBRARY} dep_sdl2)
# WebGL is Emscripten's own, and the program runs on the page's one thread.
add_library(dep_gles2 INTERFACE)
add_library(dep_threads INTERFACE)
set(TRELLIMAR_HAVE_JNI OFF)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${TRELLIMAR_WEB_FILES}/bit_cast.h>")

# build-web/site/: the page, the program's script and module, and the
# assets packed in one file that the script loads before the game starts.
function(trellimar_add_web_program)
  set(site "${CMAKE_BINARY_DIR}/site")
  file(GLOB backend CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/platform/web_*.cpp)
  add_executable(trellimar_web ${backend} ${CMAKE_SOURCE_DIR}/game/web_main.cpp)
  set_target_properties(trellimar_web PROPERTIES OUTPUT_NAME trellimar SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_libraries(trellimar_web PRIVATE trellimar_app trellimar_platform trellimar_sdl_audio)
  target_link_options(trellimar_web PRIVATE
    -sENVIRONMENT=web -sMAX_WEBGL_VERSION=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -lidbfs.js
    # SDL's audio resumes the page's audio on the first click, key or touch
    # (browsers start it suspended) with Emscripten's helpers, which a build
    # without Emscripten's own SDL leaves out unless asked. Their names start
    # with a dollar sign, which a response file keeps from the make and shell
    # quoting in between.
    "@${TRELLIMAR_WEB_FILES}/sdl_audio_helpers.rsp"
    # The page's test interface calls into the program through ccall.
    -sEXPORTED_RUNTIME_METHODS=ccall
    "--preload-file=${TRELLIMAR_STAGED_ASSETS}@/assets")
  add_dependencies(trellimar_web stage_assets)
  # Emscripten's own page needs a minifier Debian's package lacks; ours is
  # written by hand. Its loading view writes the title in the game's font,
  # which goes beside it with its licence. Copied on their own, so that a
  # change to the page alone builds nothing else.
  set(page "${CMAKE_SOURCE_DIR}/engine/platform/web_page.html")
  set(licence "${CMAKE_SOURCE_DIR}/assets/fonts/OFL.txt")
  add_custom_command(OUTPUT "${site}/index.html" "${site}/fonts/Comfortaa-Bold.ttf" "${site}/fonts/OFL.txt"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${site}/fonts"
    COMMAND ${CMAKE_COMMAND} -E copy "${page}" "${site}/index.html"
    COMMAND ${CMAKE_COMMAND} -E copy "${TRELLIMAR_FONT_SOURCE}" "${site}/fonts/Comfortaa-Bold.ttf"
    COMMAND ${CMAKE_COMMAND} -E copy "${licence}" "${site}/fonts/OFL.txt"
    DEPENDS "${page}" "${TRELLIMAR_FONT_SOURCE}" "${licence}")
  add_custom_target(trellimar_web_page ALL DEPENDS "${site}/index.html" "${site}/fonts/Comfortaa-Bold.ttf"
    "${site}/fonts/OFL.txt")
endfunction()

# The Android build: under the NDK's toolchain (Gradle runs it, see
# android/README.md) the top-level project builds the same engine and game
# sources into libtrellimar.so for the APK. Included in place of
# Dependencies.cmake; defines the same dep_* library targets, and
# trellimar_add_android_library() for the library itself.
#
# Third-party libraries are compiled from their source releases, pinned here
# and nowhere else, unpacked on the build machine under
# TRELLIMAR_THIRD_PARTY_DIR as the folders named below.
set(TRELLIMAR_SDL2_VERSION 2.26.5)
set(TRELLIMAR_SDL2_MIXER_VERSION 2.6.2)
set(TRELLIMAR_BOX2D_VERSION 2.4.1)
set(TRELLIMAR_FREETYPE_VERSION 2.12.1)
set(TRELLIMAR_SQLITE_VERSION 3400100)  # 3.40.1, as the amalgamation's archive names it
set(TRELLIMAR_PUGIXML_VERSION 1.13)
set(TRELLIMAR_STB_VERSION 8b5f1f3)     # stb git snapshot of 2022-09-08, as in Debian 12's libstb-dev

set(TRELLIMAR_THIRD_PARTY_DIR "" CACHE PATH "Folder holding the unpacked third-party sources of the Android build")

function(trellimar_third_party_folder var folder)
  set(path "${TRELLIMAR_THIRD_PARTY_DIR}/${folder}")
  if(NOT IS_DIRECTORY "${path}")
    message(FATAL_ERROR "Android build: ${path} not found. Unpack the pinned sources there (android/README.md).")
  endif()
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

trellimar_third_party_folder(TRELLIMAR_SDL2_DIR SDL2-${TRELLIMAR_SDL2_VERSION})
trellimar_third_party_folder(TRELLIMAR_SDL2_MIXER_DIR SDL2_mixer-${TRELLIMAR_SDL2_MIXER_VERSION})
trellimar_third_party_folder(TRELLIMAR_BOX2D_DIR box2d-${TRELLIMAR_BOX2D_VERSION})
trellimar_third_party_folder(TRELLIMAR_FREETYPE_DIR freetype-${TRELLIMAR_FREETYPE_VERSION})
trellimar_third_party_folder(TRELLIMAR_SQLITE_DIR sqlite-amalgamation-${TRELLIMAR_SQLITE_VERSION})
trellimar_third_party_folder(TRELLIMAR_PUGIXML_DIR pugixml-${TRELLIMAR_PUGIXML_VERSION})
trellimar_third_party_folder(TRELLIMAR_STB_DIR stb-${TRELLIMAR_STB_VERSION})

# Our warning flags are for our code; the libraries build with their own.
get_directory_property(trellimar_own_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")

set(BUILD_SHARED_LIBS OFF)
# SDL stays a shared library of its own: it has its own JNI_OnLoad, and its
# Java half (org.libsdl.app, compiled into the APK) binds to it by name.
# Sound is all we use it for.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
set(SDL_HIDAPI OFF CACHE BOOL "" FORCE)
add_subdirectory(${TRELLIMAR_SDL2_DIR} ${CMAKE_BINARY_DIR}/third_party/SDL2 EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2)
endif()

# The game plays MP3 only; the built-in decoder needs no other library.
set(SDL2MIXER_BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_INSTALL OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_CMD OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_MP3 ON CACHE BOOL "" FORCE)
set(SDL2MIXER_MP3_DRMP3 ON CACHE BOOL "" FORCE)
set(SDL2MIXER_MP3_MPG123 OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_FLAC OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_MOD OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_MIDI OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_OPUS OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_VORBIS OFF CACHE BOOL "" FORCE)
add_subdirectory(${TRELLIMAR_SDL2_MIXER_DIR} ${CMAKE_BINARY_DIR}/third_party/SDL2_mixer EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer)
endif()

set(BOX2D_BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_TESTBED OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_DOCS OFF CACHE BOOL "" FORCE)
add_subdirectory(${TRELLIMAR_BOX2D_DIR} ${CMAKE_BINARY_DIR}/third_party/box2d EXCLUDE_FROM_ALL)

set(FT_DISABLE_ZLIB ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BZIP2 ON CACHE BOOL "" FORCE)
set(FT_DISABLE_PNG ON CACHE BOOL "" FORCE)
set(FT_DISABLE_HARFBUZZ ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BROTLI ON CACHE BOOL "" FORCE)
add_subdirectory(${TRELLIMAR_FREETYPE_DIR} ${CMAKE_BINARY_DIR}/third_party/freetype EXCLUDE_FROM_ALL)

add_library(trellimar_pugixml STATIC ${TRELLIMAR_PUGIXML_DIR}/src/pugixml.cpp)
target_include_directories(trellimar_pugixml PUBLIC ${TRELLIMAR_PUGIXML_DIR}/src)

# One file, held by one connection on the main thread; temporary tables stay
# in memory because the app has no temporary folder SQLite would find.
add_library(trellimar_sqlite3 STATIC ${TRELLIMAR_SQLITE_DIR}/sqlite3.c)
target_include_directories(trellimar_sqlite3 PUBLIC ${TRELLIMAR_SQLITE_DIR})
target_compile_definitions(trellimar_sqlite3 PRIVATE SQLITE_TEMP_STORE=3 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)

set_directory_properties(PROPERTIES COMPILE_OPTIONS "${trellimar_own_compile_options}")

# stb's headers; their implementations are compiled into the library below.
add_library(trellimar_stb INTERFACE)
target_include_directories(trellimar_stb INTERFACE ${TRELLIMAR_STB_DIR})

# The libraries under the names the layers link (as Dependencies.cmake does).
include(${CMAKE_CURRENT_LIST_DIR}/DependencyTargets.cmake)
trellimar_dependency_targets(sdl2=SDL2::SDL2 sdl2_mixer=SDL2_mixer::SDL2_mixer box2d=box2d pugixml=trellimar_pugixml
  freetype=freetype sqlite=trellimar_sqlite3 stb=trellimar_stb egl=EGL gles2=GLESv2 threads= android=android,log)
# jni.h comes with the NDK and the VM is the app's own: nothing to link.
add_library(dep_jni INTERFACE)
set(TRELLIMAR_HAVE_JNI ON)

# libtrellimar.so: the engine's Android back end, the game's start-up hook
# and stb's implementations, over the engine and game libraries. The
# activity loads it after libSDL2.so.
function(trellimar_add_android_library)
  file(GLOB backend CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/platform/android_*.cpp)
  add_library(trellimar_native SHARED ${backend}
    ${CMAKE_SOURCE_DIR}/android/app/src/main/cpp/game_entry.cpp
    ${CMAKE_SOURCE_DIR}/android/app/src/main/cpp/stb_implementations.c)
  set_target_properties(trellimar_native PROPERTIES OUTPUT_NAME trellimar)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/android/app/src/main/cpp/stb_implementations.c
    PROPERTIES COMPILE_OPTIONS "-w")
  target_link_libraries(trellimar_native PRIVATE trellimar_app trellimar_platform trellimar_sdl_audio
    trellimar_jni_helper dep_sdl2 dep_stb dep_egl dep_gles2 dep_android)
endfunction()

# One GoogleTest binary per area; each area is a folder under tests/ whose
# .cpp files are globbed. tests/support holds the shared fixtures (the
# headless GL context, temporary directories).
find_package(GTest REQUIRED)
find_package(nlohmann_json REQUIRED)
include(GoogleTest)

file(GLOB TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
add_library(trellimar_test_support STATIC ${TEST_SUPPORT_SOURCES})
target_include_directories(trellimar_test_support PUBLIC ${CMAKE_SOURCE_DIR})
# The headless GL context for the engine tests, the game's geometry for
# driving it, and the solver's one reader of the solutions it plays.
target_link_libraries(trellimar_test_support
  PUBLIC trellimar_headless trellimar_state GTest::gtest GTest::gmock nlohmann_json::nlohmann_json
  PRIVATE trellimar_solver_lib dep_gles2 dep_sqlite)
target_compile_definitions(trellimar_test_support PUBLIC
  TRELLIMAR_STAGED_ASSETS="${TRELLIMAR_STAGED_ASSETS}"
  TRELLIMAR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  TRELLIMAR_BINARY_DIR="${CMAKE_BINARY_DIR}")

# Tests run with ES 2.0 enforced and one set of sanitizer settings.
set(TRELLIMAR_TEST_ENV
  "MESA_GLES_VERSION_OVERRIDE=2.0"
  "SDL_VIDEODRIVER=offscreen"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "ASAN_OPTIONS=handle_segv=0:detect_leaks=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# What each area's tests link besides the support: most drive the real
# program and read its dumps; the engine, content and services tests also
# reach into their layer in-process.
set(TEST_LINKS_engine trellimar_headless trellimar_window trellimar_sdl_audio dep_sdl2 dep_sdl2_mixer dep_gles2 dep_sqlite dep_stb)
set(TEST_LINKS_game trellimar_app)
set(TEST_LINKS_content trellimar_content trellimar_headless trellimar_solver_lib trellimar_artlib dep_sdl2 dep_sdl2_mixer dep_gles2 dep_pugixml dep_stb)
set(TEST_LINKS_services trellimar_services trellimar_headless)
set(TEST_LINKS_play "")
set(TEST_LINKS_screens trellimar_screens dep_sqlite)
set(TEST_LINKS_scenarios trellimar_engine dep_sqlite)
set(TEST_LINKS_window trellimar_engine)
foreach(area engine game content services play screens scenarios window)
  file(GLOB AREA_SOURCES CONFIGURE_DEPENDS tests/${area}/*.cpp)
  add_executable(test_${area} ${AREA_SOURCES})
  target_link_libraries(test_${area} PRIVATE trellimar_test_support GTest::gtest_main ${TEST_LINKS_${area}})
  add_dependencies(test_${area} stage_assets trellimar)
  # The environment goes through an emulator command because a list given
  # as the ENVIRONMENT property of discovered tests keeps only its first entry.
  set_target_properties(test_${area} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${TRELLIMAR_TEST_ENV}")
  if(area STREQUAL "window")
    # Real-time tests in a real window: alone, so the machine keeps up.
    gtest_discover_tests(test_${area} DISCOVERY_TIMEOUT 60 PROPERTIES RUN_SERIAL TRUE RESOURCE_LOCK xvfb)
  else()
    gtest_discover_tests(test_${area} DISCOVERY_TIMEOUT 60)
  endif()
endforeach()

# Areas with build steps of their own (a JVM, helper programs). The bridge
# and the Android activity's tests need a JDK; without one they are left out.
set(TEST_AREAS_WITH_STEPS desktop)
if(TRELLIMAR_HAVE_JNI)
  list(APPEND TEST_AREAS_WITH_STEPS bridge android)
endif()
# The browser tests need the web build's site (scripts/test.sh builds it).
set(TRELLIMAR_WEB_SITE "" CACHE PATH "The web build's site folder, for the browser tests; empty: none")
if(TRELLIMAR_WEB_SITE)
  list(APPEND TEST_AREAS_WITH_STEPS web)
endif()
foreach(dir ${TEST_AREAS_WITH_STEPS})
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/${dir} ${CMAKE_BINARY_DIR}/tests/${dir})
endforeach()

# Every include against the layer table of docs/architecture.md, and the
# picture there against the includes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME include_graph COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/include_graph.py ${CMAKE_SOURCE_DIR})
add_test(NAME include_graph_picture
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/include_graph.py ${CMAKE_SOURCE_DIR} --check-diagram)

# The desktop window under a virtual X server.
add_test(NAME window_smoke COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/window_smoke.sh $<TARGET_FILE:trellimar>)
# Leaks are checked in the headless runs of the same program; under X, SDL's
# D-Bus and the EGL driver it unloads keep allocations no suppression can name.
set_tests_properties(window_smoke PROPERTIES
  ENVIRONMENT "MESA_GLES_VERSION_OVERRIDE=2.0;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
  TIMEOUT 120 RESOURCE_LOCK xvfb)

# GCC 12 at -O2 and above sees a comparison of two strings in this file as a
# read past the end of an object (a libstdc++ false positive).
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/content/screen_art_test.cpp PROPERTIES
  COMPILE_OPTIONS "-Wno-stringop-overread")

# The sources as clang-format 14 lays them out.
add_test(NAME source_format COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check_format.sh)

# One GoogleTest binary per area; each area is a folder under tests/ whose
# .cpp files are globbed. tests/support holds the shared fixtures (the
# headless GL context, temporary directories).
find_package(GTest REQUIRED)
find_package(nlohmann_json REQUIRED)
include(GoogleTest)

file(GLOB TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
add_library(trellimar_test_support STATIC ${TEST_SUPPORT_SOURCES})
target_link_libraries(trellimar_test_support PUBLIC trellimar_game GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
# The solutions the play tests follow come through the solver's one reader of that file.
target_link_libraries(trellimar_test_support PRIVATE trellimar_solver_lib)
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

foreach(area engine game content services play screens scenarios window)
  file(GLOB AREA_SOURCES CONFIGURE_DEPENDS tests/${area}/*.cpp)
  if(AREA_SOURCES)
    add_executable(test_${area} ${AREA_SOURCES})
    target_link_libraries(test_${area} PRIVATE trellimar_test_support GTest::gtest_main)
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
  endif()
endforeach()

# Areas with build steps of their own (a JVM, helper programs).
foreach(dir bridge android desktop tools)
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${dir}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tests/${dir} ${CMAKE_BINARY_DIR}/tests/${dir})
  endif()
endforeach()

# The desktop window under a virtual X server.
add_test(NAME window_smoke COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/window_smoke.sh $<TARGET_FILE:trellimar>)
# Leaks are checked in the headless runs of the same program; under X, SDL's
# D-Bus and the EGL driver it unloads keep allocations no suppression can name.
set_tests_properties(window_smoke PROPERTIES
  ENVIRONMENT "MESA_GLES_VERSION_OVERRIDE=2.0;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
  TIMEOUT 120 RESOURCE_LOCK xvfb)

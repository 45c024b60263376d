# Third-party libraries, all from Debian 12 packages (see README), under the
# names the layers link (dep_*); cmake/Android.cmake defines the same names
# for the Android build. Each layer links only the ones it may use.
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

include(${CMAKE_CURRENT_LIST_DIR}/DependencyTargets.cmake)
trellimar_dependency_targets(sdl2=SDL2::SDL2 sdl2_mixer=SDL2_mixer::SDL2_mixer box2d=box2d::box2d
  pugixml=pugixml::pugixml freetype=Freetype::Freetype sqlite=SQLite::SQLite3 stb=PkgConfig::STB
  egl=PkgConfig::EGL gles2=PkgConfig::GLESV2 threads=Threads::Threads)

# jni.h for the JNI helper, when a JDK is installed. Only its headers: the
# game never starts a VM (a host that runs us hands one over), so nothing
# links libjvm but the bridge tests, which start one themselves. A build of
# the game alone has no use for it: on the desktop no VM ever hands itself
# over, and the host bridge records its calls either way.
set(TRELLIMAR_HAVE_JNI OFF)
if(NOT TRELLIMAR_BUILD_TESTS)
  return()
endif()
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(TRELLIMAR_JAVAC javac)
  if(TRELLIMAR_JAVAC)
    get_filename_component(javac_real "${TRELLIMAR_JAVAC}" REALPATH)
    get_filename_component(jdk_bin "${javac_real}" DIRECTORY)
    get_filename_component(JAVA_HOME "${jdk_bin}" DIRECTORY)
  endif()
endif()
find_package(JNI COMPONENTS JVM)
set(TRELLIMAR_HAVE_JNI ${JNI_FOUND})
if(JNI_FOUND)
  add_library(dep_jni INTERFACE)
  target_include_directories(dep_jni INTERFACE ${JNI_INCLUDE_DIRS})
  # The bridge tests' VM.
  add_library(dep_jvm INTERFACE)
  target_link_libraries(dep_jvm INTERFACE ${JAVA_JVM_LIBRARY})
  get_filename_component(TRELLIMAR_JVM_LIB_DIR "${JAVA_JVM_LIBRARY}" DIRECTORY)
endif()

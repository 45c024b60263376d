# Third-party libraries, all from Debian 12 packages (see README).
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

add_library(trellimar_deps INTERFACE)
target_link_libraries(trellimar_deps INTERFACE
  SDL2::SDL2 SDL2_mixer::SDL2_mixer box2d::box2d pugixml::pugixml
  Freetype::Freetype SQLite::SQLite3 PkgConfig::EGL PkgConfig::GLESV2 PkgConfig::STB Threads::Threads)

# The JVM is only needed by the host bridge; the desktop program runs without
# one but links libjvm so the bridge can attach when a host starts it.
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(TRELLIMAR_JAVAC javac REQUIRED)
  get_filename_component(javac_real "${TRELLIMAR_JAVAC}" REALPATH)
  get_filename_component(jdk_bin "${javac_real}" DIRECTORY)
  get_filename_component(JAVA_HOME "${jdk_bin}" DIRECTORY)
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
add_library(trellimar_jni INTERFACE)
target_include_directories(trellimar_jni INTERFACE ${JNI_INCLUDE_DIRS})
target_link_libraries(trellimar_jni INTERFACE ${JNI_LIBRARIES})
get_filename_component(TRELLIMAR_JVM_LIB_DIR "${JAVA_JVM_LIBRARY}" DIRECTORY)
set(CMAKE_BUILD_RPATH "${TRELLIMAR_JVM_LIB_DIR}")
set(CMAKE_INSTALL_RPATH "${TRELLIMAR_JVM_LIB_DIR}")

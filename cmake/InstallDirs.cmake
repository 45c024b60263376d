# Where `cmake --install` puts things: the GNU directories (CMAKE_INSTALL_BINDIR,
# DATADIR, MANDIR, DOCDIR...; a Debian-style games layout is
# -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games), and where
# the program looks for its assets once installed.
include(GNUInstallDirs)

# GNUInstallDirs names the doc folder after the project, capital T and all;
# the package and every other folder of ours are "trellimar".
get_property(trellimar_docdir_given CACHE CMAKE_INSTALL_DOCDIR PROPERTY VALUE)
if(NOT trellimar_docdir_given)
  set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/trellimar")
  GNUInstallDirs_get_absolute_install_dir(CMAKE_INSTALL_FULL_DOCDIR CMAKE_INSTALL_DOCDIR DOCDIR)
endif()

set(TRELLIMAR_ASSETS_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/trellimar/assets")

# The installed program finds its assets from where it is, not from the prefix
# it was built for: the path from the program's folder to the assets, so the
# tree works wherever it is installed or moved. Only a data folder given as an
# absolute path is looked for there and nowhere else.
if(IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  set(TRELLIMAR_INSTALLED_ASSETS "${CMAKE_INSTALL_FULL_DATADIR}/trellimar/assets")
else()
  file(RELATIVE_PATH TRELLIMAR_INSTALLED_ASSETS "${CMAKE_INSTALL_FULL_BINDIR}"
       "${CMAKE_INSTALL_FULL_DATADIR}/trellimar/assets")
endif()

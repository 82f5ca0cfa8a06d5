# Read by cpack for each generator it runs. The Debian package is made only
# with the DOS program in it (cmake/dos_release.cmake says at configure time
# what to install for it); the source package needs no build.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DAYROLL_DOS_ZIP)
  message(FATAL_ERROR "This build has no DOS program, and the package carries it: "
    "install clang and binutils (apt-get install clang binutils), configure again, and run cpack again.")
endif()

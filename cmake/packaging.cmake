# Installation of the manual pages, and a Debian package of everything
# `cmake --install` puts under the prefix: `cpack -G DEB` in the build tree.
include(GNUInstallDirs)

install(FILES
  ${PROJECT_SOURCE_DIR}/man/dayroll.1
  ${PROJECT_SOURCE_DIR}/man/dayroll-view.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "dayroll")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "dayroll")
# The summary is the package's one-line synopsis, the description its body.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "today's callers bulletin for BBS sysops")
set(CPACK_PACKAGE_DESCRIPTION "dayroll reads a bulletin board's activity log and writes a colour bulletin
(a CP437 display file) of the day's callers, as the board's nightly event.
dayroll-view shows the board's display files on a terminal as a caller
sees them, or writes them as ANSI text.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dayroll maintainers <dayroll@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# dpkg-shlibdeps (from dpkg-dev) works the library versions out of the
# binaries; without it, the libraries a g++ build always links, the C++
# runtime at least as new as the compiler's.
find_program(DAYROLL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DAYROLL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(dayroll_libstdcxx "12")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    string(REGEX MATCH "^[0-9]+" dayroll_libstdcxx "${CMAKE_CXX_COMPILER_VERSION}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= ${dayroll_libstdcxx})")
endif()

# The source package leaves out build trees and the repository itself.
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/example/board/")

include(CPack)

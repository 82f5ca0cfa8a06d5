# Installation of the manual pages and the package's documents, and a
# Debian package of everything `cmake --install` puts under the prefix:
# `cpack -G DEB` in the build tree.
include(GNUInstallDirs)
set(dayroll_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(dayroll_generated ${PROJECT_BINARY_DIR}/generated)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${dayroll_packaging}/changelog ${dayroll_packaging}/copyright.in ${PROJECT_SOURCE_DIR}/LICENSE)
find_program(DAYROLL_GZIP gzip REQUIRED)

# The changelog's latest entry is the release being built: it has to name
# project()'s version, and its date is the man pages' date.
file(STRINGS ${dayroll_packaging}/changelog dayroll_changelog)
list(GET dayroll_changelog 0 dayroll_entry)
if(NOT dayroll_entry MATCHES "^dayroll \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog: the first line is not 'dayroll (VERSION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the latest entry is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}: "
    "add an entry for ${PROJECT_VERSION}")
endif()
# Its trailer's date dates the release: the man pages, the DOS zip.
include(${CMAKE_CURRENT_LIST_DIR}/changelog_date.cmake)
foreach(line IN LISTS dayroll_changelog)
  if(line MATCHES "^ -- ")
    dayroll_changelog_date("${line}" DAYROLL_RELEASE_DATE DAYROLL_RELEASE_EPOCH)
    break()
  endif()
endforeach()
if(NOT DAYROLL_RELEASE_EPOCH)
  message(FATAL_ERROR "packaging/changelog: no ' -- NAME <MAIL>  DAY, DD Mon YYYY HH:MM:SS +ZZZZ' line")
endif()
file(MAKE_DIRECTORY ${dayroll_generated})
execute_process(COMMAND ${DAYROLL_GZIP} -9n -c ${dayroll_packaging}/changelog
  OUTPUT_FILE ${dayroll_generated}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)

# The machine-readable copyright file carries LICENSE word for word.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE dayroll_license)
if(NOT dayroll_license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(Permission.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no 'Copyright (c) ...' line followed by the MIT text")
endif()
set(DAYROLL_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n\n" "\n.\n" DAYROLL_LICENSE_TEXT "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " DAYROLL_LICENSE_TEXT " ${DAYROLL_LICENSE_TEXT}")
configure_file(${dayroll_packaging}/copyright.in ${dayroll_generated}/copyright @ONLY)

# The man pages, with the version and the date in their .TH lines.
set(dayroll_man_pages)
foreach(page dayroll.1 dayroll-view.1 dayroll-nightly.1 dayroll.cfg.5)
  string(REGEX MATCH "[0-9]$" section "${page}")
  set(out ${dayroll_generated}/man/${page})
  add_custom_command(OUTPUT ${out} ${out}.gz
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/man/${page} -DOUTPUT=${out}
      -DVERSION=${PROJECT_VERSION} -DDATE=${DAYROLL_RELEASE_DATE} -DGZIP=${DAYROLL_GZIP}
      -P ${CMAKE_CURRENT_LIST_DIR}/manpage.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page} ${CMAKE_CURRENT_LIST_DIR}/manpage.cmake
    COMMENT "Man page ${page}")
  list(APPEND dayroll_man_pages ${out}.gz)
  install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(dayroll_man ALL DEPENDS ${dayroll_man_pages})

install(FILES ${dayroll_generated}/copyright ${dayroll_generated}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${dayroll_packaging}/systemd/dayroll@.service ${dayroll_packaging}/systemd/dayroll@.timer
  ${dayroll_packaging}/systemd/dayroll-failed@.service
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# A board's dayroll.cfg as dayroll reads it, in CR LF (kept in LF here, as
# the DOS texts are), and the publishing script the nightly runs after it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dayroll_packaging}/examples/dayroll.cfg)
file(READ ${dayroll_packaging}/examples/dayroll.cfg dayroll_example_cfg)
string(REPLACE "\n" "\r\n" dayroll_example_cfg "${dayroll_example_cfg}")
file(WRITE ${dayroll_generated}/examples/dayroll.cfg.new "${dayroll_example_cfg}")
file(COPY_FILE ${dayroll_generated}/examples/dayroll.cfg.new ${dayroll_generated}/examples/dayroll.cfg ONLY_IF_DIFFERENT)
file(REMOVE ${dayroll_generated}/examples/dayroll.cfg.new)
install(FILES ${dayroll_generated}/examples/dayroll.cfg ${dayroll_packaging}/examples/publish.sh
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# A stripped install (cpack, `cmake --install --strip`) also drops the
# compiler's .comment and the .note section, as Debian's dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program dayroll dayroll-view)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# The DOS program, made from the same sources by every build that can
# (dos/CMakeLists.txt: clang and GNU ld), and the DOS release's zip beside
# the .deb. The .deb carries the program under share/dayroll/dos/ for boards
# run in an emulator; cpack refuses to make a package without it.
include(${CMAKE_CURRENT_LIST_DIR}/dos_release.cmake)
set(CPACK_GENERATOR "DEB")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generators.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_dos_zip.cmake)

set(CPACK_PACKAGE_NAME "dayroll")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "dayroll")
# The summary is the package's one-line synopsis, the description its body.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "today's callers bulletin for BBS sysops")
set(CPACK_PACKAGE_DESCRIPTION "dayroll reads a bulletin board's activity log and writes a colour bulletin
(a CP437 display file) of the day's callers, as the board's nightly event.
dayroll-view shows the board's display files on a terminal as a caller
sees them, or writes them as ANSI text, a web page or ANSI art.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dayroll maintainers <dayroll@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# The PC's own font for the pages dayroll-view --html writes.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-pc")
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

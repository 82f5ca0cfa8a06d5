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
foreach(line IN LISTS dayroll_changelog)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
    set(day ${CMAKE_MATCH_1})
    set(month ${CMAKE_MATCH_2})
    set(year ${CMAKE_MATCH_3})
    set(clock ${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6})
    set(zone ${CMAKE_MATCH_7} ${CMAKE_MATCH_8} ${CMAKE_MATCH_9})
    break()
  endif()
endforeach()
if(NOT year)
  message(FATAL_ERROR "packaging/changelog: no ' -- NAME <MAIL>  DAY, DD Mon YYYY HH:MM:SS +ZZZZ' line")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${month} month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
# The release's moment in seconds since 1970, as Debian's SOURCE_DATE_EPOCH
# takes it from the same line: the date of everything the release dates.
list(GET clock 0 hh)
list(GET clock 1 mm)
list(GET clock 2 ss)
list(GET zone 0 sign)
list(GET zone 1 zh)
list(GET zone 2 zm)
foreach(n day hh mm ss zh zm)
  string(REGEX REPLACE "^0+([0-9])" "\\1" ${n} "${${n}}")
endforeach()
# Days from the civil date, the year counted from March.
if(month GREATER 2)
  set(dayroll_y ${year})
  math(EXPR dayroll_mp "${month} - 3")
else()
  math(EXPR dayroll_y "${year} - 1")
  math(EXPR dayroll_mp "${month} + 9")
endif()
math(EXPR dayroll_era "${dayroll_y} / 400")
math(EXPR dayroll_yoe "${dayroll_y} - ${dayroll_era} * 400")
math(EXPR dayroll_doe "${dayroll_yoe} * 365 + ${dayroll_yoe} / 4 - ${dayroll_yoe} / 100 + (153 * ${dayroll_mp} + 2) / 5 + ${day} - 1")
math(EXPR DAYROLL_RELEASE_EPOCH
  "(${dayroll_era} * 146097 + ${dayroll_doe} - 719468) * 86400 + ${hh} * 3600 + ${mm} * 60 + ${ss} - (${sign}1) * (${zh} * 3600 + ${zm} * 60)")
if(month LESS 10)
  set(month 0${month})
endif()
if(day LESS 10)
  set(day 0${day})
endif()
set(DAYROLL_RELEASE_DATE ${year}-${month}-${day})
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
foreach(page dayroll.1 dayroll-view.1 dayroll.cfg.5)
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
# (scripts/build-dos.sh: clang and GNU ld), and the DOS release's zip beside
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
sees them, or writes them as ANSI text.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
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

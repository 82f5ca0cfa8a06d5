# Installation of the programs' man pages, documents and units, as
# `cmake --install` puts them under the prefix. The Debian packages are made
# from the same install by debian/ (dpkg-buildpackage), and nothing else.
include(GNUInstallDirs)
set(dayroll_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(dayroll_debian ${PROJECT_SOURCE_DIR}/debian)
set(dayroll_generated ${PROJECT_BINARY_DIR}/generated)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${dayroll_debian}/changelog ${dayroll_debian}/copyright ${PROJECT_SOURCE_DIR}/LICENSE)
# Debian wants the man pages and the changelog compressed; without gzip
# (off Debian) they are installed as they are.
find_program(DAYROLL_GZIP gzip)
set(dayroll_gz .gz)
if(NOT DAYROLL_GZIP)
  set(dayroll_gz)
  message(WARNING "gzip not found: the man pages and the changelog are installed uncompressed, unlike a Debian package's")
endif()

# The changelog's latest entry is the release being built: it has to name
# project()'s version, and its date is the man pages' date.
file(STRINGS ${dayroll_debian}/changelog dayroll_changelog)
list(GET dayroll_changelog 0 dayroll_entry)
if(NOT dayroll_entry MATCHES "^dayroll \\(([^)]+)\\)")
  message(FATAL_ERROR "debian/changelog: the first line is not 'dayroll (VERSION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog: the latest entry is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}: "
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
  message(FATAL_ERROR "debian/changelog: no ' -- NAME <MAIL>  DAY, DD Mon YYYY HH:MM:SS +ZZZZ' line")
endif()
file(MAKE_DIRECTORY ${dayroll_generated})
if(DAYROLL_GZIP)
  execute_process(COMMAND ${DAYROLL_GZIP} -9n -c ${dayroll_debian}/changelog
    OUTPUT_FILE ${dayroll_generated}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
else()
  configure_file(${dayroll_debian}/changelog ${dayroll_generated}/changelog COPYONLY)
endif()

# The machine-readable copyright file carries LICENSE word for word, as
# the MIT licence asks of every copy: a LICENSE changed alone stops here.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE dayroll_license)
if(NOT dayroll_license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(Permission.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no 'Copyright (c) ...' line followed by the MIT text")
endif()
set(dayroll_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n\n" "\n.\n" dayroll_license_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " dayroll_license_text " ${dayroll_license_text}")
set(dayroll_license_text "License: Expat\n${dayroll_license_text}\n")
file(READ ${dayroll_debian}/copyright dayroll_copyright)
string(FIND "${dayroll_copyright}" "${dayroll_license_text}" at)
string(FIND "${dayroll_copyright}" "\nCopyright: ${dayroll_holder}\n" holder_at)
if(at LESS 0 OR holder_at LESS 0)
  message(FATAL_ERROR "debian/copyright: no 'Copyright: ${dayroll_holder}' or no 'License: Expat' "
    "paragraph with LICENSE's text word for word (one space in, '.' for an empty line)")
endif()

# The man pages, with the version and the date in their .TH lines.
set(dayroll_man_pages)
foreach(page dayroll.1 dayroll-view.1 dayroll-nightly.1 dayroll.cfg.5)
  string(REGEX MATCH "[0-9]$" section "${page}")
  set(out ${dayroll_generated}/man/${page})
  set(outputs ${out} ${out}${dayroll_gz})
  list(REMOVE_DUPLICATES outputs)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/man/${page} -DOUTPUT=${out}
      -DVERSION=${PROJECT_VERSION} -DDATE=${DAYROLL_RELEASE_DATE} -DGZIP=${DAYROLL_GZIP}
      -P ${CMAKE_CURRENT_LIST_DIR}/manpage.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page} ${CMAKE_CURRENT_LIST_DIR}/manpage.cmake
    COMMENT "Man page ${page}")
  list(APPEND dayroll_man_pages ${out}${dayroll_gz})
  install(FILES ${out}${dayroll_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(dayroll_man ALL DEPENDS ${dayroll_man_pages})

install(FILES ${dayroll_debian}/copyright ${dayroll_generated}/changelog${dayroll_gz}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The units in the prefix's systemd folder (/usr/local/lib/systemd/system
# is one systemd reads), starting the programs where this install puts them;
# the Debian package moves them to /lib/systemd/system.
set(dayroll_units)
foreach(unit dayroll@.service dayroll@.timer dayroll-failed@.service)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dayroll_packaging}/systemd/${unit})
  file(READ ${dayroll_packaging}/systemd/${unit} content)
  string(REGEX REPLACE "/usr/bin/(dayroll[-a-z]*)" "${CMAKE_INSTALL_FULL_BINDIR}/\\1" content "${content}")
  file(WRITE ${dayroll_generated}/systemd/${unit} "${content}")
  list(APPEND dayroll_units ${dayroll_generated}/systemd/${unit})
endforeach()
install(FILES ${dayroll_units} DESTINATION lib/systemd/system)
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

# A stripped install (`cmake --install --strip`) also drops the
# compiler's .comment and the .note section, as Debian's dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program dayroll dayroll-view)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# The DOS program, made from the same sources by every build that can
# (dos/CMakeLists.txt: clang and GNU ld), and the DOS release's zip, under
# share/dayroll/dos/ for boards run under DOS or in an emulator.
include(${CMAKE_CURRENT_LIST_DIR}/dos_release.cmake)

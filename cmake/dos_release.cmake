# DAYROLL.COM, made from the same sources as the Linux build by the DOS
# project in dos/ (cmake/dos_toolchain.cmake), and the DOS release
# DAYROLnn.ZIP as a board's file area expects one: 8.3 names, FILE_ID.DIZ,
# LICENSE.TXT, DOS texts, and the same bytes from every build of one commit. Included by packaging.cmake,
# which has set dayroll_packaging, dayroll_generated and
# DAYROLL_RELEASE_EPOCH.
#
# Whether there is a DOS program is never a setting: every build that has
# the tools makes it, and a package is made only with it. The tools are
# looked for on every configure (NO_CACHE), so a stale cache cannot decide.
set(dayroll_dos_missing)
foreach(tool clang clang++ ld objcopy nm)
  string(MAKE_C_IDENTIFIER "dayroll_dos_${tool}" var)
  string(REPLACE "+" "x" var "${var}")
  # As the DOS build will find it: on the PATH, nowhere else.
  find_program(${var} ${tool} NO_CACHE NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH NO_CMAKE_SYSTEM_PATH)
  if(NOT ${var})
    list(APPEND dayroll_dos_missing ${tool})
  endif()
endforeach()
if(dayroll_dos_ld AND NOT dayroll_dos_missing)
  # 16-bit code is linked as 32-bit x86 ELF: an ld for another machine
  # alone does not know it.
  execute_process(COMMAND ${dayroll_dos_ld} -V OUTPUT_VARIABLE ld_emulations ERROR_QUIET RESULT_VARIABLE ld_status)
  if(NOT ld_status EQUAL 0 OR NOT ld_emulations MATCHES "elf_i386")
    list(APPEND dayroll_dos_missing "an ld that links elf_i386")
  endif()
endif()

set(DAYROLL_DOS_ZIP_NAME)
# The Debian build of dayroll-dos (debian/rules) asks for it: a package of
# the DOS program is never made without the program.
option(DAYROLL_DOS_REQUIRED "Fail at configure when the DOS program cannot be built" OFF)
if(dayroll_dos_missing)
  list(JOIN dayroll_dos_missing ", " missing)
  set(dos_hint "No DOS program: ${missing} not found. DAYROLL.COM is built from these sources "
    "with clang and GNU ld: install them (apt-get install clang binutils) and configure again.")
  if(DAYROLL_DOS_REQUIRED)
    message(FATAL_ERROR ${dos_hint} " This build is to package it (DAYROLL_DOS_REQUIRED).")
  endif()
  message(WARNING ${dos_hint} " Until then dayroll and dayroll-view build without it.")
  return()
endif()

set(dos_build ${PROJECT_BINARY_DIR}/dos)
set(dos_texts ${dayroll_generated}/dos)
set(dos_program ${dos_build}/DAYROLL.COM)

# The DOS project (dos/CMakeLists.txt) as a build of its own, in build/dos
# with its toolchain. It is built at every build and decides itself what is
# out of date, so DAYROLL.COM is linked again only when a source, header,
# list or flag it reads has changed.
include(ExternalProject)
ExternalProject_Add(dayroll_dos_program
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/dos
  BINARY_DIR ${dos_build}
  PREFIX ${PROJECT_BINARY_DIR}/dos-prefix
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/dos_toolchain.cmake
    -DDAYROLL_DOS_WERROR=${DAYROLL_WERROR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${dos_program})

# The DOS texts: the version filled in, CR LF line ends. Rewritten only when
# they change, so the zip is remade only then.
function(dayroll_dos_text name content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${dos_texts}/${name}.new "${content}")
  file(COPY_FILE ${dos_texts}/${name}.new ${dos_texts}/${name} ONLY_IF_DIFFERENT)
  file(REMOVE ${dos_texts}/${name}.new)
endfunction()
foreach(text FILE_ID.DIZ README.TXT DAYROLL.CFG)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dayroll_packaging}/dos/${text})
  file(READ ${dayroll_packaging}/dos/${text} content)
  string(REPLACE "@DAYROLL_VERSION@" "${PROJECT_VERSION}" content "${content}")
  if(text STREQUAL "FILE_ID.DIZ")
    # What file areas and BBS list tools take in: at most 10 lines of at
    # most 45 columns of plain ASCII.
    string(REGEX REPLACE "\n$" "" lines "${content}")
    string(REPLACE "\n" ";" lines "${lines}")
    list(LENGTH lines count)
    if(count GREATER 10)
      message(FATAL_ERROR "packaging/dos/FILE_ID.DIZ: ${count} lines, at most 10")
    endif()
    foreach(line IN LISTS lines)
      string(LENGTH "${line}" width)
      if(width GREATER 45 OR NOT line MATCHES "^[ -~]*$")
        message(FATAL_ERROR "packaging/dos/FILE_ID.DIZ: not 45 columns of ASCII: '${line}'")
      endif()
    endforeach()
  elseif(text STREQUAL "README.TXT")
    # TYPE wraps a line of 80 columns or more on an 80-column screen. The
    # bytes that would split or join a list are only counted, not kept.
    string(REPLACE "\r" "" lines "${content}")
    string(REPLACE ";" "." lines "${lines}")
    string(REPLACE "\\" "." lines "${lines}")
    string(REPLACE "[" "." lines "${lines}")
    string(REPLACE "]" "." lines "${lines}")
    string(REPLACE "\n" ";" lines "${lines}")
    foreach(line IN LISTS lines)
      string(LENGTH "${line}" width)
      if(width GREATER 79 OR NOT line MATCHES "^[ -~]*$")
        message(FATAL_ERROR "packaging/dos/README.TXT: not 79 columns of ASCII: '${line}'")
      endif()
    endforeach()
  endif()
  dayroll_dos_text(${text} "${content}")
endforeach()
# MIT asks for its notice in every copy: LICENSE as it stands.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE content)
dayroll_dos_text(LICENSE.TXT "${content}")

# DAYROLnn.ZIP: as much of the name as leaves room for the version's digits.
string(REPLACE "." "" digits "${PROJECT_VERSION}")
string(LENGTH "${digits}" length)
math(EXPR length "8 - ${length}")
if(length LESS 1)
  message(FATAL_ERROR "version ${PROJECT_VERSION}: too many digits for an 8.3 zip name")
endif()
string(SUBSTRING "DAYROLL" 0 ${length} stem)
set(DAYROLL_DOS_ZIP_NAME ${stem}${digits}.ZIP)
set(dos_zip ${PROJECT_BINARY_DIR}/${DAYROLL_DOS_ZIP_NAME})

add_executable(dayroll_dos_zip ${dayroll_packaging}/dos/dos_zip.cpp)
dayroll_target_defaults(dayroll_dos_zip)
# FILE_ID.DIZ first, where a board's upload check looks for it.
set(dos_zip_files ${dos_texts}/FILE_ID.DIZ ${dos_program} ${dos_texts}/README.TXT ${dos_texts}/DAYROLL.CFG
  ${dos_texts}/LICENSE.TXT)
add_custom_command(OUTPUT ${dos_zip}
  COMMAND dayroll_dos_zip ${dos_zip} ${DAYROLL_RELEASE_EPOCH} ${dos_zip_files}
  DEPENDS dayroll_dos_zip ${dos_zip_files}
  COMMENT "DOS release ${DAYROLL_DOS_ZIP_NAME}"
  VERBATIM)
add_custom_target(dayroll_dos ALL DEPENDS ${dos_program} ${dos_zip})
# After the DOS build: the zip is remade when DAYROLL.COM has changed, not
# at every build.
add_dependencies(dayroll_dos dayroll_dos_program)

install(FILES ${dos_program} ${dos_texts}/README.TXT ${dos_texts}/DAYROLL.CFG ${dos_zip}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/dayroll/dos)

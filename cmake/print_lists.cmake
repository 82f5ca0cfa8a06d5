# Prints the build's lists for scripts/build-dos.sh, one item a line as
# "NAME ITEM", so the shell build reads the same lists as CMake's:
#   cmake -P cmake/print_lists.cmake
include(${CMAKE_CURRENT_LIST_DIR}/core_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/dos_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/warnings.cmake)
foreach(name DAYROLL_CORE_SOURCES DAYROLL_PORTABLE_SIFT DAYROLL_MAIN_SOURCE DAYROLL_DOS_PLATFORM_SOURCES
    DAYROLL_DOS_PROGRAM_SOURCES DAYROLL_DOS_LINKER_SCRIPT DAYROLL_DOS_TOOL_SOURCES DAYROLL_WARNING_FLAGS)
  foreach(item IN LISTS ${name})
    message(NOTICE "${name} ${item}")
  endforeach()
endforeach()

# The POSIX side of the platform layer (src/platform/posix), with the
# terminal's shared code (cmake/terminal_sources.cmake): the platform library
# of the Linux binary, the viewer and the tests. Paths are relative to the
# project root.
include(${CMAKE_CURRENT_LIST_DIR}/terminal_sources.cmake)
set(DAYROLL_POSIX_PLATFORM_SOURCES
  src/platform/posix/files.cpp
  src/platform/posix/mapped_file.cpp
  src/platform/posix/terminal.cpp
  src/platform/posix/tty.cpp
  src/platform/posix/process.cpp
  src/platform/posix/answers.cpp
  ${DAYROLL_TERMINAL_SOURCES}
)

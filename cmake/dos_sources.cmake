# The DOS side of the platform layer and the DOS test programs, for the DOS
# build (dos/CMakeLists.txt) and the host unit tests in tests/dos. Paths are
# relative to the project root.

# The parts that reach neither DOS nor the hardware: they also build on the
# host, where tests/dos tests them.
set(DAYROLL_DOS_PURE_SOURCES
  src/platform/dos/command_tail.cpp
  src/platform/dos/long_division.cpp
  src/platform/dos/dos_clock_math.cpp
  src/platform/dos/screen_math.cpp
  src/platform/dos/bytes.cpp
  src/platform/dos/dos_errors.cpp
)
# The whole layer, in link order: the entry first.
set(DAYROLL_DOS_PLATFORM_SOURCES
  src/platform/dos/start.S
  src/platform/dos/runtime.cpp
  ${DAYROLL_DOS_PURE_SOURCES}
  src/platform/dos/dos_files.cpp
  src/platform/dos/dos_clock.cpp
  src/platform/dos/dos_process.cpp
)
# The answers to /? and --version need the version: DAYROLL.COM's only.
set(DAYROLL_DOS_PROGRAM_SOURCES src/platform/dos/dos_answers.cpp)
# What lays a .COM out in its one segment, with its stack.
set(DAYROLL_DOS_LINKER_SCRIPT src/platform/dos/dos.ld)

# The test programs (target `tools`, scripts/build-dos.sh --tools), each
# NAME.COM from one source: a .cpp links the platform layer, a .S stands
# alone.
set(DAYROLL_DOS_TOOL_SOURCES
  tests/dos/probe.cpp
  tests/dos/scrdump.cpp
  tests/dos/breakin.S
  tests/dos/setmode.S
  tests/dos/fastclk.S
  tests/dos/cursor.S
  tests/dos/setro.S
  tests/dos/poweroff.S
  tests/dos/lowmem.S
  # The DOS benchmark's: a program that only reads a log through, and a
  # clock of BIOS ticks.
  bench/dos/readonly.cpp
  bench/dos/ticks.cpp
)

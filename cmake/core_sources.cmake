# The core: the same sources build the Linux binary and the DOS program.
# It includes no system header (but the compiler's freestanding <stddef.h>
# and <stdint.h>); the operating system is reached only
# through src/platform/platform.h. Paths are relative to the project root.
set(DAYROLL_CORE_SOURCES
  src/text/bounded_text.cpp
  src/text/clock.cpp
  src/text/text_file.cpp
  src/screen/console.cpp
  src/screen/status_screen.cpp
  src/scan/log_scan.cpp
  src/scan/find_date.cpp
  src/scan/caller_row.cpp
  src/bulletin/bulletin.cpp
  src/run/exits.cpp
  src/run/process_end.cpp
  src/run/run_files.cpp
  src/app/run.cpp
  src/app/options.cpp
)
# The date search's plain sift, for every build but x86-64's, which links
# its SSE2 and AVX2 sifts instead (CMakeLists.txt).
set(DAYROLL_PORTABLE_SIFT src/scan/find_date_portable.cpp)
set(DAYROLL_X86_64_SIFT src/scan/find_date_x86_64.cpp)
# The program's entry, shared by both.
set(DAYROLL_MAIN_SOURCE src/app/main.cpp)

# The DOS programs' compilers: 16-bit code for a 386 in real mode, for no
# operating system, with no library of any kind. dos/CMakeLists.txt is
# configured with it (scripts/build-dos.sh, cmake/dos_release.cmake):
#   cmake -S dos -B build-dos --toolchain cmake/dos_toolchain.cmake
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

# clang makes 16-bit code from the same C++ as the Linux build; the .S files
# go through it too.
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
set(CMAKE_CXX_COMPILER_TARGET i386-unknown-none-elf)
set(CMAKE_ASM_COMPILER_TARGET i386-unknown-none-elf)

# -march=i386: no CMOV, which DOSBox 0.74 lacks. No system header but
# clang's own freestanding ones (-nostdlibinc keeps <stddef.h> and
# <stdint.h>). Arguments in registers (-mregparm=3) make the code a tenth
# smaller, room the log buffer gets.
# The flags are plain lists, which dos/CMakeLists.txt gives every target:
# a change here is taken at the next build, where CMAKE_CXX_FLAGS_INIT
# would be kept in the cache of a tree configured before.
set(DAYROLL_DOS_CXX_FLAGS -m16 -march=i386 -std=c++20 -Os -mregparm=3
  -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
  -nostdlib -nostdlibinc -nostdinc++ -ffunction-sections -fdata-sections)
set(DAYROLL_DOS_ASM_FLAGS -m16 -march=i386)
# The environment's CXXFLAGS and ASMFLAGS (a distribution's hardening, say)
# are for the Linux programs: none of them reaches this one.
set(ENV{CXXFLAGS} "")
set(ENV{ASMFLAGS} "")

# Nothing here links as CMake's checks would (no C library, no start-up but
# ours): they compile only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

#!/usr/bin/env bash
# Builds dayroll for DOS: build-dos/DAYROLL.COM, a .COM for a 386 or later in
# real mode, from the same core sources as the Linux build (the list in
# cmake/core_sources.cmake) and the DOS platform layer in src/platform/dos
# (cmake/dos_sources.cmake), with the warnings of cmake/warnings.cmake: the
# CMake project in dos/, configured with cmake/dos_toolchain.cmake.
#
#   scripts/build-dos.sh          DAYROLL.COM
#   scripts/build-dos.sh --tools  the test programs PROBE.COM, SCRDUMP.COM,
#                                 BREAKIN.COM, SETMODE.COM, FASTCLK.COM,
#                                 CURSOR.COM, SETRO.COM and POWEROFF.COM
#
# With DAYROLL_DOS_STACK_PROBE=1, each program writes STACK.TXT at its end:
# the most stack it used, to check dos.ld's STACK_SIZE against.
#
# DAYROLL_DOS_BUILD names the build tree (default build-dos/), where the
# programs are, each with its .elf and .map; DAYROLL_DOS_WERROR=0 leaves out
# -Werror. The path of the last program built is the last line of the output.
# Installs clang and binutils with apt-get when they are missing (unless
# DAYROLL_DOS_NO_INSTALL is set).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${DAYROLL_DOS_BUILD:-$root/build-dos}

what=dayroll
case "${1:-}" in
  "") ;;
  --tools) what=tools ;;
  *) echo "usage: $0 [--tools]" >&2; exit 2 ;;
esac

. "$root/scripts/tools.sh"
needed=(clang++ ld cmake)
# With DAYROLL_DOS_NO_INSTALL set it never installs: it says what is missing.
if [ -n "${DAYROLL_DOS_NO_INSTALL:-}" ] && ! have_tools "${needed[@]}"; then
  echo "error: the DOS program cannot be built: $tools_hint" >&2
  exit 1
fi
install_tools "${needed[@]}"

# The DOS project (dos/CMakeLists.txt) with its toolchain, in its own tree;
# the settings are given at every configure, so a tree built before with
# others follows the environment.
werror=OFF
[ "${DAYROLL_DOS_WERROR:-1}" = 1 ] && werror=ON
stack_probe=OFF
[ "${DAYROLL_DOS_STACK_PROBE:-0}" = 1 ] && stack_probe=ON
cmake -S "$root/dos" -B "$out" --toolchain "$root/cmake/dos_toolchain.cmake" \
  -DDAYROLL_DOS_WERROR=$werror -DDAYROLL_DOS_STACK_PROBE=$stack_probe
case "$what" in
  tools)
    cmake --build "$out" --target tools
    echo "$out/SCRDUMP.COM"
    ;;
  dayroll)
    cmake --build "$out" --target dayroll
    echo "$out/DAYROLL.COM"
    ;;
esac

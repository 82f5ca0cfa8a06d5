#!/usr/bin/env bash
# Builds dayroll for DOS: build-dos/DAYROLL.COM, a .COM for a 386 or later in
# real mode, from the same core sources as the Linux build (the list in
# cmake/core_sources.cmake) and the DOS platform layer in src/platform/dos.
#
#   scripts/build-dos.sh          DAYROLL.COM
#   scripts/build-dos.sh --tools  the test programs PROBE.COM, SCRDUMP.COM,
#                                 BREAKIN.COM, SETMODE.COM, FASTCLK.COM,
#                                 CURSOR.COM and SETRO.COM
#
# With DAYROLL_DOS_STACK_PROBE=1, each program writes STACK.TXT at its end:
# the most stack it used, to check dos.ld's STACK_SIZE against.
#
# The path of the last program built is the last line of the output.
# Installs clang and binutils with apt-get when they are missing (unless
# DAYROLL_DOS_NO_INSTALL is set, as the CMake build sets it).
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

need=()
command -v clang++ >/dev/null || need+=(clang)
command -v ld >/dev/null || need+=(binutils)
# The package build (DAYROLL_DOS_NO_INSTALL=1) never installs: it says what is missing.
if [ ${#need[@]} -gt 0 ] && [ -n "${DAYROLL_DOS_NO_INSTALL:-}" ]; then
  echo "error: the DOS program needs ${need[*]}: apt-get install ${need[*]}" >&2
  exit 1
fi
. "$root/scripts/apt-install.sh"
apt_install "${need[@]}"

# 16-bit code for a 386 (-march=i386: no CMOV, which DOSBox 0.74 lacks), no
# library of any kind, no system header. Arguments in registers
# (-mregparm=3) make the code a tenth smaller, room the log buffer gets.
cxxflags=(
  --target=i386-unknown-none-elf -m16 -march=i386 -std=c++20 -Os -mregparm=3
  -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
  -nostdlib -nostdinc -nostdinc++ -ffunction-sections -fdata-sections
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
)
[ "${DAYROLL_DOS_WERROR:-1}" = 1 ] && cxxflags+=(-Werror)
asflags=(--target=i386-unknown-none-elf -m16 -march=i386)
if [ "${DAYROLL_DOS_STACK_PROBE:-0}" = 1 ]; then
  cxxflags+=(-DDAYROLL_DOS_STACK_PROBE)
  asflags+=(-DDAYROLL_DOS_STACK_PROBE)
fi

platform=(
  src/platform/dos/start.S
  src/platform/dos/runtime.cpp
  src/platform/dos/command_tail.cpp
  src/platform/dos/long_division.cpp
  src/platform/dos/dos_clock_math.cpp
  src/platform/dos/screen_math.cpp
  src/platform/dos/bytes.cpp
  src/platform/dos/dos_errors.cpp
  src/platform/dos/dos_files.cpp
  src/platform/dos/dos_clock.cpp
  src/platform/dos/dos_process.cpp
)

# compile OBJDIR INCLUDES... -- SOURCES...: adds the object files to `objects`.
compile() {
  local objdir=$1; shift
  local includes=()
  while [ "$1" != "--" ]; do includes+=(-I "$1"); shift; done
  shift
  mkdir -p "$objdir"
  local src obj
  for src in "$@"; do
    obj=$objdir/$(echo "${src%.*}" | tr / _).o
    case "$src" in
      *.S) clang "${asflags[@]}" -c "$root/$src" -o "$obj" ;;
      *) clang++ "${cxxflags[@]}" "${includes[@]}" -c "$root/$src" -o "$obj" ;;
    esac
    objects+=("$obj")
  done
}

# link NAME OBJECTS...: NAME.COM, with NAME.elf and NAME.map beside it to
# look into. dos.ld refuses an image that does not fit the segment. ld drops
# unused sections only when it writes ELF, so the image is linked as ELF and
# its bytes from 100h on copied out (.bss, last, is not among them).
link() {
  local name=$1; shift
  ld -m elf_i386 -T "$root/src/platform/dos/dos.ld" --gc-sections --no-undefined \
    --oformat elf32-i386 --no-warn-rwx-segments -Map "$out/$name.map" -o "$out/$name.elf" "$@"
  objcopy -O binary "$out/$name.elf" "$out/$name.COM"
  local size end stack
  size=$(stat -c %s "$out/$name.COM")
  end=$(nm "$out/$name.elf" | awk '$3 == "__bss_end" { print $1 }')
  stack=$(($(sed -n 's/^STACK_SIZE = \(0x[0-9A-Fa-f]*\);.*/\1/p' "$root/src/platform/dos/dos.ld")))
  # The file is loaded at 100h and must not run into its own stack (dos.ld
  # has checked .bss too).
  if [ "$size" -gt $((0xFFF0 - 0x100 - stack)) ]; then
    echo "error: $name.COM is $size bytes: too large for one 64 KB segment with its stack" >&2
    exit 1
  fi
  echo "$name.COM: $size bytes; code, data and .bss end at $((16#$end)), the stack of $stack below 65520 leaves $((0xFFF0 - stack - 16#$end)) free" >&2
}

mkdir -p "$out"
case "$what" in
  tools)
    # The platform layer with the core's headers but none of its code.
    objects=()
    compile "$out/obj-tools" "$root/src" -- "${platform[@]}"
    runtime=("${objects[@]}")
    objects=()
    compile "$out/obj-tools" "$root/src" -- tests/dos/probe.cpp
    link PROBE "${runtime[@]}" "${objects[@]}"
    objects=()
    compile "$out/obj-tools" "$root/src" -- tests/dos/scrdump.cpp
    link SCRDUMP "${runtime[@]}" "${objects[@]}"
    objects=()
    compile "$out/obj-tools" -- tests/dos/breakin.S
    link BREAKIN "${objects[@]}"
    objects=()
    compile "$out/obj-tools" -- tests/dos/setmode.S
    link SETMODE "${objects[@]}"
    objects=()
    compile "$out/obj-tools" -- tests/dos/fastclk.S
    link FASTCLK "${objects[@]}"
    objects=()
    compile "$out/obj-tools" -- tests/dos/cursor.S
    link CURSOR "${objects[@]}"
    objects=()
    compile "$out/obj-tools" -- tests/dos/setro.S
    link SETRO "${objects[@]}"
    # The DOS benchmark's: a program that only reads a log through, and a
    # clock of BIOS ticks.
    for tool in readonly ticks; do
      objects=()
      compile "$out/obj-tools" "$root/src" -- "bench/dos/$tool.cpp"
      link "$(echo "$tool" | tr a-z A-Z)" "${runtime[@]}" "${objects[@]}"
    done
    echo "$out/SCRDUMP.COM"
    ;;
  dayroll)
    list=$root/cmake/core_sources.cmake
    if [ ! -f "$list" ]; then
      echo "error: $list is missing: the core's source list is not there yet" >&2
      exit 1
    fi
    # Every src/...cpp named there (the core and main.cpp), but no platform's.
    mapfile -t core < <(grep -o 'src/[A-Za-z0-9_/.-]*\.cpp' "$list" | grep -v '^src/platform/' | sort -u)
    if [ ${#core[@]} -eq 0 ]; then
      echo "error: no sources found in $list" >&2
      exit 1
    fi
    # The one version, from project() as the Linux build has it.
    version=$(sed -n 's/^project(dayroll VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
    mkdir -p "$out/generated"
    sed "s/@PROJECT_VERSION@/$version/" "$root/cmake/dayroll_version.h.in" >"$out/generated/dayroll_version.h"
    objects=()
    # The answers to /? and --version need the version: the program's only.
    compile "$out/obj" "$root/src" "$out/generated" -- "${platform[@]}" src/platform/dos/dos_answers.cpp "${core[@]}"
    link DAYROLL "${objects[@]}"
    echo "$out/DAYROLL.COM"
    ;;
esac

#!/usr/bin/env bash
# Builds dayroll for DOS: build-dos/DAYROLL.COM, a .COM for a 386 or later in
# real mode, from the same core sources as the Linux build (the list in
# cmake/core_sources.cmake) and the DOS platform layer in src/platform/dos
# (cmake/dos_sources.cmake), with the warnings of cmake/warnings.cmake.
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

. "$root/scripts/tools.sh"
needed=(clang++ ld cmake)
# The package build (DAYROLL_DOS_NO_INSTALL=1) never installs: it says what is missing.
if [ -n "${DAYROLL_DOS_NO_INSTALL:-}" ] && ! have_tools "${needed[@]}"; then
  echo "error: the DOS program cannot be built: $tools_hint" >&2
  exit 1
fi
install_tools "${needed[@]}"

# The lists, as the CMake build has them: "NAME ITEM" lines.
if ! lists=$(cmake -P "$root/cmake/print_lists.cmake" 2>&1); then
  echo "error: cmake/print_lists.cmake: $lists" >&2
  exit 1
fi
# list NAME: the items of that list, one a line.
list() {
  awk -v name="$1" '$1 == name { print $2 }' <<<"$lists"
}
mapfile -t warnings < <(list DAYROLL_WARNING_FLAGS)
mapfile -t platform < <(list DAYROLL_DOS_PLATFORM_SOURCES)
mapfile -t program < <(list DAYROLL_DOS_PROGRAM_SOURCES)
mapfile -t tools < <(list DAYROLL_DOS_TOOL_SOURCES)
# The core and main.cpp, in the order of their names, so the image does not
# depend on the order of the list.
mapfile -t core < <(list DAYROLL_CORE_SOURCES; list DAYROLL_PORTABLE_SIFT; list DAYROLL_MAIN_SOURCE)
mapfile -t core < <(printf '%s\n' "${core[@]}" | LC_ALL=C sort -u)
linker_script=$root/$(list DAYROLL_DOS_LINKER_SCRIPT)
for name in warnings platform program tools core; do
  declare -n items=$name
  if [ ${#items[@]} -eq 0 ] || [ -z "${items[0]}" ]; then
    echo "error: cmake/print_lists.cmake gave no $name" >&2
    exit 1
  fi
done

# 16-bit code for a 386 (-march=i386: no CMOV, which DOSBox 0.74 lacks), no
# library of any kind, no system header but clang's own freestanding ones
# (-nostdlibinc keeps <stddef.h> and <stdint.h>). Arguments in registers
# (-mregparm=3) make the code a tenth smaller, room the log buffer gets.
cxxflags=(
  --target=i386-unknown-none-elf -m16 -march=i386 -std=c++20 -Os -mregparm=3
  -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
  -nostdlib -nostdlibinc -nostdinc++ -ffunction-sections -fdata-sections
  "${warnings[@]}"
)
[ "${DAYROLL_DOS_WERROR:-1}" = 1 ] && cxxflags+=(-Werror)
asflags=(--target=i386-unknown-none-elf -m16 -march=i386)
if [ "${DAYROLL_DOS_STACK_PROBE:-0}" = 1 ]; then
  cxxflags+=(-DDAYROLL_DOS_STACK_PROBE)
  asflags+=(-DDAYROLL_DOS_STACK_PROBE)
fi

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
  ld -m elf_i386 -T "$linker_script" --gc-sections --no-undefined \
    --oformat elf32-i386 --no-warn-rwx-segments -Map "$out/$name.map" -o "$out/$name.elf" "$@"
  objcopy -O binary "$out/$name.elf" "$out/$name.COM"
  local size end stack
  size=$(stat -c %s "$out/$name.COM")
  end=$(nm "$out/$name.elf" | awk '$3 == "__bss_end" { print $1 }')
  stack=$(($(sed -n 's/^STACK_SIZE = \(0x[0-9A-Fa-f]*\);.*/\1/p' "$linker_script")))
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
    for tool in "${tools[@]}"; do
      name=$(basename "${tool%.*}" | tr a-z A-Z)
      objects=()
      case "$tool" in
        *.S)
          compile "$out/obj-tools" -- "$tool"
          link "$name" "${objects[@]}"
          ;;
        *)
          compile "$out/obj-tools" "$root/src" -- "$tool"
          link "$name" "${runtime[@]}" "${objects[@]}"
          ;;
      esac
    done
    echo "$out/SCRDUMP.COM"
    ;;
  dayroll)
    # The one version, from project() as the Linux build has it.
    version=$(sed -n 's/^project(dayroll VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
    mkdir -p "$out/generated"
    sed "s/@PROJECT_VERSION@/$version/" "$root/cmake/dayroll_version.h.in" >"$out/generated/dayroll_version.h"
    objects=()
    compile "$out/obj" "$root/src" "$out/generated" -- "${platform[@]}" "${program[@]}" "${core[@]}"
    link DAYROLL "${objects[@]}"
    echo "$out/DAYROLL.COM"
    ;;
esac

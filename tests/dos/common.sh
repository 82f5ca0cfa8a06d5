# What the DOS test scripts share, sourced by each first: their arguments,
# the tools they need (require_tools and faketime_library, of
# scripts/tools.sh) and the DOS build they run. Sets `here` (this folder)
# and `root` (the project).

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
PATH=$PATH:/usr/sbin:/sbin  # mkfs.fat, for a user whose PATH lacks them
. "$root/scripts/tools.sh"

# dos_test_args USAGE "$@": a suite's arguments, USAGE as its usage line
# gives them ("LINUX_DAYROLL [WORK_DIR]"). Fewer than the words outside
# brackets, or more than all the words: the usage, exit 2. LINUX_DAYROLL
# is then `linux`, an absolute path; WORK_DIR or [WORK_DIR] is `work`, the
# folder given (made when missing) or a new temporary one, and then
# `made_work` is 1.
# The other arguments stay the script's own ($2...).
# shellcheck disable=SC2034 # linux, work and made_work are for the script
dos_test_args() {
  local usage=$1 words=() word n=0 needed=0
  shift
  read -r -a words <<<"$usage"
  for word in "${words[@]}"; do
    case "$word" in \[*) ;; *) needed=$((needed + 1)) ;; esac
  done
  if [ $# -lt "$needed" ] || [ $# -gt ${#words[@]} ]; then
    echo "usage: $0 $usage" >&2
    exit 2
  fi
  made_work=
  for word in "${words[@]}"; do
    n=$((n + 1))
    case "$word" in
      LINUX_DAYROLL) linux=$(cd "$(dirname "${!n}")" && pwd)/$(basename "${!n}") ;;
      WORK_DIR | \[WORK_DIR\])
        if [ $# -ge "$n" ]; then
          work=${!n}
        else
          work=$(mktemp -d)
          made_work=1
          # Left empty (a suite skipped), it goes; with runs in it, it stays.
          trap 'rmdir "$work" 2>/dev/null || true' EXIT
        fi
        mkdir -p "$work"
        ;;
    esac
  done
}

# as_other_user: root writes a file of mode 0444, so the read-only boards
# need a user the mode applies to: run as root, sets `as_user` (setpriv to
# user 65534) and DOSBOX_AS_USER, or exits 77 when the switch is refused;
# otherwise leaves `as_user` empty.
as_other_user() {
  as_user=()
  [ "$(id -u)" -eq 0 ] || return 0
  export DOSBOX_AS_USER=65534:65534
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  if ! "${as_user[@]}" true 2>/dev/null; then
    echo "skipped: cannot switch to user 65534 with setpriv (no CAP_SETUID?); the read-only boards need a user that 0444 applies to"
    exit 77
  fi
}

# reachable_work NAME: that user must reach $work (the boards, a copy of the
# Linux binary): where a parent folder is closed to others (a home of mode
# 0700, a mktemp -d), the work moves to a folder of its own in /tmp, which
# every user reaches, and `made_work` is set.
reachable_work() {
  if [ ${#as_user[@]} -gt 0 ] && ! "${as_user[@]}" test -x "$work"; then
    [ -n "$made_work" ] && rm -rf "$work"
    work=$(mktemp -d "/tmp/dayroll-$1.XXXXXX")
    made_work=1
    chmod 755 "$work"
    echo "user 65534 cannot reach the work folder given: the runs are in $work"
  fi
}

# need_emulator_tools [TOOL...]: require_tools for the build, the emulator
# $DOS_EMULATOR runs on (default dosbox; for freedos also its boot floppy)
# and the disk of $DOS_DISK (default folder), and TOOL...
need_emulator_tools() {
  local tools=(clang++ ld perl "$@")
  case "${DOS_EMULATOR:-dosbox}" in
    # DOSBox's clock comes from libfaketime, preloaded: the library is what
    # must be there, not the faketime command.
    dosbox) tools+=(dosbox libfaketime) ;;
    dosbox-x)
      tools+=(node)
      if [ ! -f "$here/node_modules/emulators/dist/emulators.js" ]; then
        # As require_tools: under CI=true a lack fails instead of skipping.
        if [ "${CI:-}" = true ]; then
          echo "error: the emulators package is not installed (npm ci in $here)" >&2
          exit 1
        fi
        echo "skipped: the emulators package is not installed (npm ci in $here)"
        exit 77
      fi
      ;;
    freedos) tools+=(qemu-system-i386 mcopy mkfs.fat fsck.fat) ;;
  esac
  [ "${DOS_DISK:-folder}" = image ] && tools+=(mcopy mkfs.fat)
  require_tools "${tools[@]}"
  [ "${DOS_EMULATOR:-dosbox}" = freedos ] && need_freedos_image
  return 0
}

# need_freedos_image: the FreeDOS boot floppy run_dos.sh boots, at
# $DAYROLL_FREEDOS_IMAGE or ../shared/freedos/FREEDOS.IMG beside the
# project; missing, the suite is skipped (exit 77), or fails under CI=true.
need_freedos_image() {
  local image=${DAYROLL_FREEDOS_IMAGE:-$root/../shared/freedos/FREEDOS.IMG}
  [ -f "$image" ] && return 0
  local hint="no FreeDOS boot floppy at $image (any FreeDOS boot floppy will do: put it there, or name it in DAYROLL_FREEDOS_IMAGE)"
  if [ "${CI:-}" = true ]; then
    echo "error: $hint" >&2
    exit 1
  fi
  echo "skipped: $hint"
  exit 77
}

# build_dos WORK [--tools]: builds DAYROLL.COM (unless --tools) and the test
# tools into WORK/build, which DAYROLL_DOS_BUILD then names; the build's
# output only when it fails. Where DAYROLL_DOS_PROGRAMS names a DOS build
# that has them (ctest hands every suite the build's own), that one.
build_dos() {
  local work=$1
  if [ -n "${DAYROLL_DOS_PROGRAMS:-}" ]; then
    export DAYROLL_DOS_BUILD=$DAYROLL_DOS_PROGRAMS
    local program
    for program in DAYROLL PROBE SCRDUMP POWEROFF; do
      if [ ! -f "$DAYROLL_DOS_BUILD/$program.COM" ]; then
        echo "error: $DAYROLL_DOS_BUILD/$program.COM is missing (DAYROLL_DOS_PROGRAMS names no whole DOS build)" >&2
        exit 1
      fi
    done
    return 0
  fi
  export DAYROLL_DOS_BUILD=$work/build
  {
    if [ "${2:-}" != --tools ]; then "$root/scripts/build-dos.sh"; fi
    "$root/scripts/build-dos.sh" --tools
  } >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
}

# The boards' makings, the same on both sides of a comparison.
crlf() { sed 's/$/\r/'; }  # DOS's line ends
# example_log: the example board's log dated 03/02/93 (yesterday 03/01/93),
# CR LF.
example_log() {
  sed -e 's#{TODAY}#03/02/93#g' -e 's#{YESTERDAY}#03/01/93#g' -e 's/$/\r/' "$root/example/ACTIVITY.TPL"
}
callers() {  # callers N: a log of N callers on 03/02/93
  local i
  for ((i = 1; i <= $1; i++)); do
    printf '%02d:%02d CALLER %d [%d] - SOMEWHERE, ST at 2400 bps 03/02/93\r\n' $((i % 24)) $((i % 60)) "$i" "$i"
  done
}
# linux_at AT: `faked`, the env command that runs the Linux binary at AT
# (faketime's form, "1993-03-02 10:15:00 x10"): libfaketime preloaded
# straight into it (its faketime wrapper fails on what an earlier wrapper
# left in /dev/shm), ahead of a sanitizer runtime when the binary has one.
# Needs `preload` (faketime_library).
# shellcheck disable=SC2034 # faked is for the script
linux_at() {
  faked=(env -u FAKETIME_SHARED LD_PRELOAD="$preload" FAKETIME="@$1"
    ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0)
}

# check WHAT EXPECTED ACTUAL: one line, "ok" or "FAIL", the failures
# counted in `failures` (which the script sets to 0 first).
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

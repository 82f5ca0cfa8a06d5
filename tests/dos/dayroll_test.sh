#!/usr/bin/env bash
# DAYROLL.COM in an emulator against the Linux binary: the same board and
# the same date (faketime) must give the same bulletin, byte for byte, and
# the same exit codes; and the DOS screen at the end must say what went
# wrong. $DOS_EMULATOR (dosbox, dosbox-x) and $DOS_DISK (folder, image)
# pick where DOS runs (run_dos.sh); a few rows only an image can show.
# Exit 77 (skipped) when a tool is missing.
#
#   dayroll_test.sh LINUX_DAYROLL [WORK_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
dos_test_args 'LINUX_DAYROLL [WORK_DIR]' "$@"
need_emulator_tools libfaketime  # the Linux runs' clock too
preload=$(faketime_library)

build_dos "$work"

failures=0

at='1993-03-02 10:15:00'
# board NAME: a fresh pair of board folders, NAME-dos and NAME-linux.
board() {
  rm -rf "$work/$1-dos" "$work/$1-linux"
  mkdir -p "$work/$1-dos" "$work/$1-linux"
}
# run NAME ARGS...: dayroll in both; the exit codes in dos_code and
# linux_code, the DOS screen in $work/NAME-screen.
run() {
  local name=$1; shift
  cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/$name-dos/"
  dos_code=$(DOSBOX_RESULTS=$work/$name-screen "$here/run_dos.sh" "$work/$name-dos" "DAYROLL.COM $*" "$at" | tail -n 1)
  rm "$work/$name-dos/DAYROLL.COM"
  linux_run "$name" "$@"
}
# linux_run NAME ARGS...: the Linux binary alone at $at, its exit code in
# linux_code.
linux_run() {
  local name=$1; shift
  linux_code=0
  linux_at "$at"
  (cd "$work/$name-linux" && "${faked[@]}" "$linux" "$@" \
    >"$work/$name-linux.out" 2>&1 </dev/null) || linux_code=$?
}
same_file() {  # same_file WHAT NAME FILE
  if cmp -s "$work/$2-dos/$3" "$work/$2-linux/$3"; then echo "ok   $1"; else
    echo "FAIL $1: $work/$2-dos/$3 and $work/$2-linux/$3 differ"
    failures=$((failures + 1))
  fi
}

# The example board, dated 03/02/93.
board example
for side in dos linux; do
  printf 'ACTIVITY.LOG\r\nTHE EXAMPLE BOARD\r\n' >"$work/example-$side/dayroll.cfg"
  example_log >"$work/example-$side/ACTIVITY.LOG"
done
run example BULLETIN.BBS
check "example: exit code" "$linux_code" "$dos_code"
check "example: exit code 0" 0 "$dos_code"
same_file "example: the bulletin" example BULLETIN.BBS
check "example: CALLS.DAT made, empty" 0 "$(stat -c %s "$work/example-dos/CALLS.DAT" 2>/dev/null || echo none)"
check "example: the callers in the bulletin" 4 "$(grep -c 'RIVERTON\|OAK PARK\|NEW CALLER\|SAN ANTONIO' "$work/example-dos/BULLETIN.BBS")"

# A log larger than the DOS read buffer, many times over, with today's
# callers scattered through it (the scan refills its buffer mid-line).
board large
for side in dos linux; do
  printf 'ACTIVITY.LOG\r\nTHE LARGE BOARD\r\n' >"$work/large-$side/dayroll.cfg"
done
for ((i = 0; i < 700; i++)); do
  day=01
  [ $((i % 97)) -eq 5 ] && day=02
  printf '%02d:%02d CALLER NUMBER %d [%d] - SOMEWHERE, ST at 2400 bps 03/%s/93\r\n' \
    $((i % 24)) $((i % 60)) "$i" "$i" "$day"
  printf '%02d:%02d Read message area %d\r\n' $((i % 24)) $((i % 60)) $((i % 9))
  printf '%02d:%02d Logoff: CALLER NUMBER %d, 3 minutes\r\n' $((i % 24)) $((i % 60)) "$i"
done >"$work/large-dos/ACTIVITY.LOG"
cp "$work/large-dos/ACTIVITY.LOG" "$work/large-linux/"
run large BULL.BBS
check "large log: exit code" "$linux_code" "$dos_code"
same_file "large log: the bulletin" large BULL.BBS
check "large log: today's callers" 8 "$(grep -c 'CALLER NUMBER' "$work/large-dos/BULL.BBS")"

# A day of 300 callers, then a day of 2 on the same board: the second
# bulletin replaces the first (a FAT driver that ignores the write of no
# bytes would put it after the old one), byte for byte as on Linux.
board twice
for side in dos linux; do
  printf 'ACTIVITY.LOG\r\nTHE TWICE BOARD\r\n' >"$work/twice-$side/dayroll.cfg"
  callers 300 >"$work/twice-$side/ACTIVITY.LOG"
done
run twice BULL.BBS
check "twice, 300 callers: exit code" 0 "$dos_code"
same_file "twice, 300 callers: the bulletin" twice BULL.BBS
for side in dos linux; do callers 2 >"$work/twice-$side/ACTIVITY.LOG"; done
run twice BULL.BBS
check "twice, then 2: exit code" "$linux_code" "$dos_code"
check "twice, then 2: exit code 0" 0 "$dos_code"
same_file "twice, then 2: the bulletin, replaced" twice BULL.BBS
check "twice, then 2: one header" 1 "$(grep -c '@CLS@' "$work/twice-dos/BULL.BBS")"

# A full disk (an image filled to 8 KB free) under a bulletin of 300
# callers: the run ends with code 1 and says so, never 0.
if [ "${DOS_DISK:-folder}" = image ]; then
  board full
  printf 'ACTIVITY.LOG\r\nTHE FULL BOARD\r\n' >"$work/full-dos/dayroll.cfg"
  callers 300 >"$work/full-dos/ACTIVITY.LOG"
  cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/full-dos/"
  code=$(DOS_IMAGE_FREE_KB=8 DOSBOX_RESULTS=$work/full-screen "$here/run_dos.sh" "$work/full-dos" \
    'DAYROLL.COM BULL.BBS' "$at" | tail -n 1)
  check "full disk mid-run: exit code 1" 1 "$code"
  check "full disk mid-run: the exit report" 1 "$(grep -c 'Exit Code = 1 ' "$work/full-screen/screen.txt")"
  # Full from the start: the header cannot be written, and the message
  # stands under the title. DOSBox 0.74's FAT driver takes that write as
  # done (the file has no cluster yet, and it finds none), so there the run
  # only fails later, in the progress window; DOSBox-X refuses the write.
  board full0
  cp "$work/full-dos/dayroll.cfg" "$work/full-dos/ACTIVITY.LOG" "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/full0-dos/"
  code=$(DOS_IMAGE_FREE_KB=0 DOSBOX_RESULTS=$work/full0-screen "$here/run_dos.sh" "$work/full0-dos" \
    'DAYROLL.COM BULL.BBS' "$at" | tail -n 1)
  check "full disk: exit code 1" 1 "$code"
  check "full disk: the exit report" 1 "$(grep -c 'Exit Code = 1' "$work/full0-screen/screen.txt")"
  # (DOSBox-X's words for it on a full floppy: dosbox_x_test.sh. DOSBox-X
  # runs no hard disk image here: README.md.)
fi

# No dayroll.cfg: exit code 1 and the message on the screen.
board nocfg
run nocfg BULLETIN.BBS
check "no dayroll.cfg: exit code" "$linux_code" "$dos_code"
check "no dayroll.cfg: exit code 1" 1 "$dos_code"
check "no dayroll.cfg: the screen says so" 1 "$(grep -c 'Cannot find File!' "$work/nocfg-screen/screen.txt")"
check "no dayroll.cfg: and the exit code" 1 "$(grep -c '^Exit Code = 1$' "$work/nocfg-screen/screen.txt")"

# No argument: the usage.
board usage
run usage
check "usage: exit code" "$linux_code" "$dos_code"
check "usage: the screen" 1 "$(grep -c '^USAGE: ' "$work/usage-screen/screen.txt")"
check "usage: the cursor shape as it was" '06 07' "$(od -An -tx1 -j 4002 -N 2 "$work/usage-screen/screen.bin" | sed 's/^ //')"

# A break during the title's pause (BREAKIN types Ctrl-C, or raises the
# BIOS's Ctrl-Break, 20 ticks on; the pause is 1.5 s, 27 ticks): "^C", the
# exit report and 255, the cursor as it was, no bulletin begun.
for how in C B; do
  board break$how
  printf 'ACTIVITY.LOG\r\nTHE EXAMPLE BOARD\r\n' >"$work/break$how-dos/dayroll.cfg"
  cp "$work/example-dos/ACTIVITY.LOG" "$work/break$how-dos/"
  cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/break$how-dos/"
  breakin="D:\\BREAKIN.COM 20"
  [ "$how" = B ] && breakin="$breakin B"
  code=$(DOSBOX_RESULTS=$work/break$how-screen "$here/run_dos.sh" "$work/break$how-dos" \
    "$breakin"$'\n''DAYROLL.COM BULLETIN.BBS' "$at" | tail -n 1)
  screen=$work/break$how-screen/screen.txt
  check "break ($how): exit code 255" 255 "$code"
  check "break ($how): ^C on the screen" 1 "$(grep -c '^\^C$' "$screen")"
  check "break ($how): the exit report" 1 "$(grep -c '^Exit Code = 255$' "$screen")"
  check "break ($how): the cursor shape as it was" '06 07' \
    "$(od -An -tx1 -j 4002 -N 2 "$work/break$how-screen/screen.bin" | sed 's/^ //')"
  check "break ($how): no bulletin" no "$([ -e "$work/break$how-dos/BULLETIN.BBS" ] && echo yes || echo no)"
  check "break ($how): the cursor shown during the title, as it was" '06 07' \
    "$(od -An -tx1 -j 4006 -N 2 "$work/break$how-screen/screen.bin" | sed 's/^ //')"
done

# A user whose cursor is hidden (shape 2607h): only the status screen
# changes it, so it stays hidden during the title (BREAKIN notes the shape
# as it breaks in), and every end leaves it as the user had it.
board hidden
printf 'ACTIVITY.LOG\r\nTHE EXAMPLE BOARD\r\n' >"$work/hidden-dos/dayroll.cfg"
cp "$work/example-dos/ACTIVITY.LOG" "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/hidden-dos/"
code=$(DOSBOX_RESULTS=$work/hidden-break-screen "$here/run_dos.sh" "$work/hidden-dos" \
  $'D:\\CURSOR.COM 2607\nD:\\BREAKIN.COM 20\nDAYROLL.COM BULLETIN.BBS' "$at" | tail -n 1)
check "hidden cursor, a break in the title: exit code 255" 255 "$code"
check "hidden cursor: still hidden during the title" '26 07' \
  "$(od -An -tx1 -j 4006 -N 2 "$work/hidden-break-screen/screen.bin" | sed 's/^ //')"
check "hidden cursor: hidden after the break" '26 07' \
  "$(od -An -tx1 -j 4002 -N 2 "$work/hidden-break-screen/screen.bin" | sed 's/^ //')"
code=$(DOSBOX_RESULTS=$work/hidden-screen "$here/run_dos.sh" "$work/hidden-dos" \
  $'D:\\CURSOR.COM 2607\nDAYROLL.COM BULLETIN.BBS' "$at" | tail -n 1)
check "hidden cursor, a whole run: exit code 0" 0 "$code"
check "hidden cursor: hidden after the run" '26 07' \
  "$(od -An -tx1 -j 4002 -N 2 "$work/hidden-screen/screen.bin" | sed 's/^ //')"

# Started in a mode it does not draw in (graphics, 40 columns), dayroll
# sets the colour text mode; on a monochrome PC it draws at B000h.
board modes
DOSBOX_RESULTS=$work/setmode-screen "$here/run_dos.sh" "$work/modes-dos" 'D:\SETMODE.COM 13' >/dev/null
check "SETMODE itself sets mode 13h" '13 28' "$(od -An -tx1 -j 4004 -N 2 "$work/setmode-screen/screen.bin" | sed 's/^ //')"
for mode in 13 1; do
  cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/modes-dos/"
  code=$(DOSBOX_RESULTS=$work/mode$mode-screen "$here/run_dos.sh" "$work/modes-dos" \
    "D:\\SETMODE.COM $mode"$'\n''DAYROLL.COM' | tail -n 1)
  check "mode $mode: exit code 1" 1 "$code"
  check "mode $mode: now mode 3, 80 columns" '03 50' "$(od -An -tx1 -j 4004 -N 2 "$work/mode$mode-screen/screen.bin" | sed 's/^ //')"
  check "mode $mode: the usage on the screen" 1 "$(grep -c '^USAGE: ' "$work/mode$mode-screen/screen.txt")"
done
# (DOSBox's machine: QEMU has no monochrome card.)
if [ "${DOS_EMULATOR:-dosbox}" != freedos ]; then
  code=$(DOSBOX_MACHINE=hercules DOSBOX_RESULTS=$work/mono-screen "$here/run_dos.sh" "$work/modes-dos" DAYROLL.COM | tail -n 1)
  check "monochrome: exit code 1" 1 "$code"
  check "monochrome: mode 7" '07 50' "$(od -An -tx1 -j 4004 -N 2 "$work/mono-screen/screen.bin" | sed 's/^ //')"
  check "monochrome: the usage on the screen" 1 "$(grep -c '^USAGE: ' "$work/mono-screen/screen.txt")"
fi

# Under DOS 2 (the emulators' VER SET), a message instead of a crash, on
# the screen and (DOSBox 0.74) in the record too, and ERRORLEVEL 1 (DOS 2
# has AH=4Ch), noted by the batch; the version set back for SCRDUMP, which
# needs DOS 3 as well. FreeDOS's shell has no VER SET.
if [ "${DOS_EMULATOR:-dosbox}" != freedos ]; then
  record=
  [ "${DOS_EMULATOR:-dosbox}" = dosbox ] && record=' >DOS2.TXT'
  # (A redirection on an IF line makes the file whether or not it holds.)
  printf 'ECHO 1 >ONE.TXT\r\n' >"$work/modes-dos/ONE.BAT"
  printf 'ECHO 2 >TWO.TXT\r\n' >"$work/modes-dos/TWO.BAT"
  DOSBOX_RESULTS=$work/dos2-screen "$here/run_dos.sh" "$work/modes-dos" \
    $'VER SET 2 11\nDAYROLL.COM'"$record"$'\nIF ERRORLEVEL 1 CALL ONE.BAT\nIF ERRORLEVEL 2 CALL TWO.BAT\nVER SET 5 0' >/dev/null
  check "DOS 2: refused with a message" 1 "$(grep -ac '^DAYROLL needs DOS 3 or later' "$work/dos2-screen/screen.txt")"
  check "DOS 2: ERRORLEVEL 1" yes:no "$([ -e "$work/modes-dos/ONE.TXT" ] && echo yes || echo no):$([ -e "$work/modes-dos/TWO.TXT" ] && echo yes || echo no)"
  if [ -n "$record" ]; then
    check "DOS 2: the message in the record" 'DAYROLL needs DOS 3 or later' "$(tr -d '\r' <"$work/modes-dos/DOS2.TXT")"
  fi
fi

# Less than 64 KB free for the program (LOWMEM.COM takes the rest before
# it starts it): "Not enough memory" on the screen and in the record (here
# redirected; not on DOSBox-X, which crashed now and then with a program's
# output redirected), ERRORLEVEL 1 (not 255, a break's), nothing made.
board lowmem
cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/lowmem-dos/"
record=' >REC.TXT' made='DAYROLL.COM REC.TXT'
[ "${DOS_EMULATOR:-dosbox}" = dosbox-x ] && record='' made=DAYROLL.COM
code=$(DOSBOX_RESULTS=$work/lowmem-screen "$here/run_dos.sh" "$work/lowmem-dos" "D:\\LOWMEM.COM BULL.BBS$record" | tail -n 1)
check "64 KB not free: exit code 1" 1 "$code"
check "64 KB not free: on the screen" 1 "$(grep -c '^Not enough memory$' "$work/lowmem-screen/screen.txt")"
if [ -n "$record" ]; then
  check "64 KB not free: in the record" 'Not enough memory' "$(tr -d '\r' <"$work/lowmem-dos/REC.TXT")"
fi
check "64 KB not free: nothing made" "$made" "$(cd "$work/lowmem-dos" && printf '%s\n' * | tr '\n' ' ' | sed 's/ $//')"

# --help and --version: on standard output (here redirected to a file by
# COMMAND), with no file touched. Their DOS texts: record_test.sh. Not on
# DOSBox-X: with a program's standard output redirected to a file, it
# crashed inside itself now and then (README.md).
board options
options=(help version)
[ "${DOS_EMULATOR:-dosbox}" = dosbox-x ] && options=()
for option in "${options[@]}"; do
  cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/options-dos/"
  code=$(DOSBOX_RESULTS=$work/options-screen "$here/run_dos.sh" "$work/options-dos" \
    "DAYROLL.COM --$option >ANSWER.TXT" | tail -n 1)
  rm "$work/options-dos/DAYROLL.COM"
  check "--$option: exit code" 0 "$code"
  check "--$option: no other file" ANSWER.TXT "$(ls "$work/options-dos")"
done

# A bulletin path that names no file DOS can make: a wildcard (real DOS
# refuses it; an emulator on a host folder would make one), or a directory
# (by its attribute, or as the root or a path ending in \ or .: DOS would
# make a file of a garbage name; Linux refuses it too). The usage,
# ERRORLEVEL 1, and nothing made.
board wild
mkdir "$work/wild-dos/SUB"
echo kept >"$work/wild-dos/SUB/KEEP.TXT"  # DOSBox-X brings back no empty folder
# shellcheck disable=SC1003 # DOS paths: each backslash is one
for path in '?' 'A*.BBS' 'SUB' 'SUB\' 'C:\' '.' 'SUB\..'; do
  what="bulletin $path"
  case "$path" in *SUB* | *\* | .) what="$what (a directory)" ;; esac
  cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/wild-dos/"
  code=$(DOSBOX_RESULTS=$work/wild-screen "$here/run_dos.sh" "$work/wild-dos" "DAYROLL.COM $path" | tail -n 1)
  rm "$work/wild-dos/DAYROLL.COM"
  check "$what: exit code 1" 1 "$code"
  check "$what: the usage" 1 "$(grep -c '^USAGE: Dayroll' "$work/wild-screen/screen.txt")"
  check "$what: no file made" "SUB:SUB/KEEP.TXT:" "$(cd "$work/wild-dos" && find . -mindepth 1 | sort | sed 's#^\./##' | tr '\n' ':')"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the runs are in $work"
  exit 1
fi
echo "all checks passed"

#!/usr/bin/env bash
# DAYROLL.COM under a real DOS kernel (FreeDOS in QEMU, run_dos.sh
# --emulator freedos), where what only a kernel's own FAT driver and
# critical-error path do shows: the bulletin on disk after the exit (new,
# over last night's, on a floppy) against the Linux binary's byte for
# byte; failing sectors under the log and the bulletin; a write-protected,
# an empty, a full and a pulled floppy; a break typed mid-run. Every run
# must leave its disks clean (fsck.fat -n, in run_dos.sh) and the machine
# powered off. Exit 77 (skipped) when a tool or the boot floppy is missing.
#
#   freedos_test.sh LINUX_DAYROLL [WORK_DIR]
set -euo pipefail
export DOS_EMULATOR=freedos
. "$(dirname "$0")/common.sh"
dos_test_args 'LINUX_DAYROLL [WORK_DIR]' "$@"
need_emulator_tools libfaketime
preload=$(faketime_library)
. "$here/fat_image.sh"

build_dos "$work"

failures=0
at='1993-03-02 10:15:00'

# board NAME [CALLERS]: NAME (C:) with dayroll.cfg, the example log (or
# one of CALLERS callers) and DAYROLL.COM; NAME-floppy for B:; NAME-linux
# the same board for the Linux binary.
board() {
  local name=$1 callers=${2:-} dir
  rm -rf "${work:?}/$name" "$work/$name-floppy" "$work/$name-linux"
  mkdir -p "$work/$name" "$work/$name-floppy" "$work/$name-linux"
  for dir in "$work/$name" "$work/$name-linux"; do
    printf 'ACTIVITY.LOG\r\nTHE FREEDOS BOARD\r\n' >"$dir/dayroll.cfg"
    if [ -z "$callers" ]; then
      example_log >"$dir/ACTIVITY.LOG"
    else
      callers "$callers" >"$dir/ACTIVITY.LOG"
    fi
  done
  cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/$name/"
}

# run NAME COMMAND: COMMAND on FreeDOS with NAME as C: (and NAME-floppy as
# B: when DOS_FLOPPY is given); the exit code in `code`, run_dos.sh's own
# status in `harness` (4 hung, 6 a disk unclean), the screen in
# NAME-screen/screen.txt.
run() {
  harness=0
  code=$(DOSBOX_RESULTS=$work/$1-screen "$here/run_dos.sh" "$work/$1" "$2" "$at" 2>"$work/$1-harness.log" |
    tail -n 1) || harness=$?
  [ "$harness" -eq 0 ] || sed 's/^/  harness: /' "$work/$1-harness.log"
}

# linux NAME BULLETIN: the Linux binary on NAME-linux under the same clock.
linux() {
  linux_code=0
  linux_at "$at"
  (cd "$work/$1-linux" && "${faked[@]}" "$linux" "$2" >/dev/null 2>&1 </dev/null) || linux_code=$?
}

same() {  # same WHAT FILE_A FILE_B
  if cmp -s "$2" "$3"; then echo "ok   $1"; else
    echo "FAIL $1: $2 and $3 differ"
    failures=$((failures + 1))
  fi
}

ended() {  # ended WHAT: powered off, disks clean
  check "$1: powered off, disks clean (run_dos.sh status)" 0 "$harness"
}

no_prompt() {  # no_prompt NAME: DOS never asked
  check "$1: no Abort, Retry, Fail?" 0 "$(grep -ac 'Abort\|Retry\|Fail?' "$work/$1-screen/screen.txt" || true)"
}

# The bulletin written where a real kernel keeps the directory's length:
# new and over last night's longer one, on C: and on a floppy. Each the
# Linux program's bytes, exit code 0.
for place in disk floppy; do
  for old in none longer; do
    name=bulletin-$place-$old
    board "$name"
    target=CALLERS.BBS
    if [ "$old" = longer ]; then
      head -c 5000 /dev/urandom | tr -d '\032' >"$work/$name-linux/CALLERS.BBS"
      if [ "$place" = disk ]; then cp "$work/$name-linux/CALLERS.BBS" "$work/$name/"; else cp "$work/$name-linux/CALLERS.BBS" "$work/$name-floppy/"; fi
    fi
    if [ "$place" = floppy ]; then
      target='B:\CALLERS.BBS'
      DOS_FLOPPY=$work/$name-floppy run "$name" "DAYROLL.COM $target"
      got=$work/$name-floppy/CALLERS.BBS
    else
      run "$name" "DAYROLL.COM $target"
      got=$work/$name/CALLERS.BBS
    fi
    linux "$name" CALLERS.BBS
    ended "$name"
    check "$name: exit code" "$linux_code" "$code"
    same "$name: the Linux bulletin" "$got" "$work/$name-linux/CALLERS.BBS"
  done
done

# says WHAT NAME TEXT: a line of the run's record (NAME/REC.TXT, the
# command's standard output) starts with TEXT: the reason, which a status
# screen may have scrolled away.
says() {
  check "$1: the record says \"$3\"" 1 "$(grep -ac "^$3" "$work/$2/REC.TXT" || true)"
}

# A failing sector under a log of one sector: the read fails with DOS's
# reason (never the end of the log, "Total Calls Today = 0", exit 0).
board badlog 3
touch "$work/badlog/REC.TXT"
fat_image_pack "$work/badlog" "$work/badlog.img"
sector=$(fat_image_file_sector "$work/badlog.img" ACTIVITY.LOG)
rm -f "$work/badlog.img"
DOS_BAD_SECTORS="read:$sector" run badlog 'DAYROLL.COM CALLERS.BBS >REC.TXT'
ended "failing sector in the log"
check "failing sector in the log: exit code 1" 1 "$code"
check "failing sector in the log: no count of calls" 0 "$(grep -ac 'Total Calls Today' "$work/badlog/REC.TXT" || true)"
says "failing sector in the log" badlog 'Cannot read ACTIVITY.LOG: Sector not found'
no_prompt badlog

# A failing sector where the bulletin's first cluster goes (the first free
# one): the write fails with DOS's reason, exit code 1, and the cluster the
# kernel took for it is given back.
board badbull
fat_image_pack "$work/badbull" "$work/badbull.img"
sector=$(fat_image_file_sector "$work/badbull.img" -)
rm -f "$work/badbull.img"
DOS_BAD_SECTORS="write:$sector" run badbull 'DAYROLL.COM CALLERS.BBS'
ended "failing sector in the bulletin"
check "failing sector in the bulletin: exit code 1" 1 "$code"
check "failing sector in the bulletin: the screen says why" 1 \
  "$(grep -ac '^Cannot write CALLERS.BBS: Sector not found' "$work/badbull-screen/screen.txt" || true)"
no_prompt badbull

# A write-protected floppy under the bulletin, and an empty drive: DOS's
# own reasons, exit code 1, no prompt.
board roflop
DOS_FLOPPY=$work/roflop-floppy DOS_FLOPPY_RO=1 run roflop 'DAYROLL.COM B:\CALLERS.BBS >REC.TXT'
ended "write-protected floppy"
check "write-protected floppy: exit code 1" 1 "$code"
says "write-protected floppy" roflop 'B:\\CALLERS.BBS: Disk is write-protected'
no_prompt roflop
check "write-protected floppy: nothing on it" '' "$(ls "$work/roflop-floppy")"

board nofloppy
DOS_FLOPPY=$work/nofloppy-floppy DOS_MONITOR='=>eject -f floppy1' run nofloppy 'DAYROLL.COM B:\CALLERS.BBS >REC.TXT'
ended "empty drive"
check "empty drive: exit code 1" 1 "$code"
says "empty drive" nofloppy 'B:\\CALLERS.BBS: General failure'
no_prompt nofloppy

# A full disk: under the bulletin's first bytes, and under its rows (300 of
# them, 8 KB free): "Disk full", exit code 1, the disk still clean.
board full0
DOS_IMAGE_FREE_KB=0 run full0 'DAYROLL.COM CALLERS.BBS'
ended "full disk"
check "full disk: exit code 1" 1 "$code"
check "full disk: the screen says why" 1 "$(grep -ac '^Cannot write CALLERS.BBS: Disk full' "$work/full0-screen/screen.txt" || true)"
board full 300
DOS_IMAGE_FREE_KB=8 run full 'DAYROLL.COM CALLERS.BBS'
ended "disk full mid-run"
check "disk full mid-run: exit code 1" 1 "$code"

# The floppy under the bulletin pulled out once the log is being read (the
# header written, the rows to come): exit code 1, and the machine comes
# back to power off (every handle closed under the program's own handler).
board pulled 500
DOSBOX_TIMEOUT=90 DOS_FLOPPY=$work/pulled-floppy DOS_MONITOR='Parsing Activity.log=>eject -f floppy1' \
  run pulled 'DAYROLL.COM B:\CALLERS.BBS'
check "pulled floppy: powered off (run_dos.sh status)" 0 "$harness"
check "pulled floppy: exit code 1" 1 "$code"
no_prompt pulled

# A break typed on the keyboard (sendkey: Ctrl-C during the title's pause,
# Ctrl-Break through int 1Bh once the log is being read): "^C", the exit
# report and 255.
for key in ctrl-c ctrl-pause; do
  board "break-$key" 500
  seen='Dayroll v1.1'
  [ "$key" = ctrl-pause ] && seen='Parsing Activity.log'
  DOS_MONITOR="$seen=>sendkey $key" run "break-$key" 'DAYROLL.COM CALLERS.BBS'
  ended "break ($key)"
  check "break ($key): exit code 255" 255 "$code"
  check "break ($key): the exit report" 1 "$(grep -ac 'Exit Code = 255' "$work/break-$key-screen/screen.txt" || true)"
done

# The harness itself: a machine that never powers off (a batch that loops)
# is a failure of its own, never an exit code.
board hang
DOSBOX_TIMEOUT=20 run hang $':LOOP\nGOTO LOOP'
check "a machine that never powers off: run_dos.sh says it hung (4)" 4 "$harness"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the runs are in $work"
  exit 1
fi
echo "all checks passed"

#!/usr/bin/env bash
# What only DOSBox-X shows of DAYROLL.COM: a write-protected floppy (a
# critical error: the run must end as for any failed write, never ask
# "Abort, Retry, Fail?") under the bulletin and under calls.dat, a full
# floppy under the bulletin, and the date and time as DOS's own DATE and
# TIME set them. Exit 77 (skipped) when a tool is missing.
#
#   dosbox_x_test.sh [WORK_DIR]
set -euo pipefail
export DOS_EMULATOR=dosbox-x DOS_DISK=folder
. "$(dirname "$0")/common.sh"
dos_test_args '[WORK_DIR]' "$@"
need_emulator_tools mcopy mkfs.fat

build_dos "$work"

failures=0
at='1993-03-02 10:15:00'

# board NAME: a fresh board folder on C: with the example board's files and
# DAYROLL.COM, and an empty one for the floppy.
board() {
  rm -rf "${work:?}/$1" "$work/$1-floppy"
  mkdir -p "$work/$1" "$work/$1-floppy"
  printf 'ACTIVITY.LOG\r\nTHE FLOPPY BOARD\r\n' >"$work/$1/dayroll.cfg"
  example_log >"$work/$1/ACTIVITY.LOG"
  cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$work/$1/"
}
# run NAME COMMAND: with the floppy NAME-floppy as A:; the exit code in
# `code`, the screen in NAME-screen.
run() {
  code=$(DOSBOX_RESULTS=$work/$1-screen DOS_FLOPPY=$work/$1-floppy "$here/run_dos.sh" "$work/$1" "$2" "$at" |
    tail -n 1)
}
no_prompt() {  # no_prompt NAME: DOS never asked
  check "$1: no Abort, Retry, Fail?" 0 "$(grep -c 'Abort\|Retry\|Fail?' "$work/$1-screen/screen.txt" || true)"
}

# The bulletin on a write-protected floppy: the usage lines, exit code 1.
board robull
DOS_FLOPPY_RO=1 run robull 'DAYROLL.COM A:\BULL.BBS'
check "write-protected bulletin: exit code 1" 1 "$code"
check "write-protected bulletin: the usage" 1 "$(grep -c '^USAGE: ' "$work/robull-screen/screen.txt")"
no_prompt robull
check "write-protected bulletin: nothing on the floppy" '' "$(ls "$work/robull-floppy")"

# calls.dat on a write-protected floppy (the board is there, the bulletin
# on C:): not found, exit code 1, the bulletin holds its header only.
board rocalls
mv "$work/rocalls/dayroll.cfg" "$work/rocalls/ACTIVITY.LOG" "$work/rocalls-floppy/"
DOS_FLOPPY_RO=1 run rocalls $'A:\nC:\\DAYROLL.COM C:\\BULL.BBS'
check "write-protected calls.dat: exit code 1" 1 "$code"
check "write-protected calls.dat: not found" 1 "$(grep -c '^Cannot find File!' "$work/rocalls-screen/screen.txt")"
no_prompt rocalls
check "write-protected calls.dat: the header only" 6 "$(tr -cd '\n' <"$work/rocalls/BULL.BBS" | wc -c)"
check "write-protected calls.dat: none made" '' "$(find "$work/rocalls-floppy" -iname calls.dat)"

# A full floppy (its 2,847 clusters taken) under the bulletin: "Cannot
# write", exit code 1.
board full
head -c 1457664 /dev/zero >"$work/full-floppy/FILL.BIN"
run full 'DAYROLL.COM A:\BULL.BBS'
check "full floppy: exit code 1" 1 "$code"
check "full floppy: the screen says so" 1 "$(grep -c '^Cannot write A:\\BULL.BBS: Disk full' "$work/full-screen/screen.txt")"
no_prompt full

# The date and time as DOS itself sets them (DATE and TIME, no faketime):
# the footer's date, and the clock on a status screen left by a floppy that
# fills up mid-run.
board clock
at='2001-12-09 23:58:00'
run clock 'DAYROLL.COM BULL.BBS'
check "DOS's date: exit code 0" 0 "$code"
check "DOS's date: in the footer" 1 "$(grep -ac 'Calls For@6B@ 12/09/01@' "$work/clock/BULL.BBS")"
for ((i = 1; i <= 300; i++)); do
  printf '%02d:%02d CALLER %d [%d] - SOMEWHERE, ST at 2400 bps 12/09/01\r\n' $((i % 24)) $((i % 60)) "$i" "$i"
done >"$work/clock/ACTIVITY.LOG"
head -c $((1457664 - 4096)) /dev/zero >"$work/clock-floppy/FILL.BIN"
run clock 'DAYROLL.COM A:\BULL.BBS'
check "DOS's time: exit code 1 on the full floppy" 1 "$code"
check "DOS's time: on the status screen" 1 "$(grep -c 'It is now  23:58:0[0-9]\.' "$work/clock-screen/screen.txt")"

# The record redirected into the bulletin itself (>BULL.BBS, >>BULL.BBS)
# over an old bulletin shorter than, as long as and longer than tonight's,
# all six in one session: each run ends with 1 (DOSBox-X tells no file
# from another, so the run ends at its read-back of the bulletin).
at='1993-03-02 10:15:00'
board tonight
run tonight 'DAYROLL.COM BULL.BBS'
check "tonight's bulletin: exit code 0" 0 "$code"
made=$(wc -c <"$work/tonight/BULL.BBS")
board into
# A redirection on an IF line would make the file whether or not the IF
# holds: each code is written by a batch file of its own.
for code in 0 1; do printf 'ECHO %s >CODE.TXT\r\n' "$code" >"$work/into/E$code.BAT"; done
: >"$work/into/ALL.BAT"
for way in '>' '>>'; do
  for old in SHORT EQUAL LONG; do
    name=W${#way}${old:0:1}
    mkdir -p "$work/into/$name"
    cp "$work/into/dayroll.cfg" "$work/into/ACTIVITY.LOG" "$work/into/$name/"
    case $old in
      SHORT) printf 'YESTERDAY\x27S BULLETIN\r\n' ;;
      EQUAL) head -c "$made" /dev/zero | tr '\0' 'B' ;;
      LONG) head -c $((made * 2)) /dev/zero | tr '\0' 'B' ;;
    esac >"$work/into/$name/BULL.BBS"
    printf 'CD \\%s\r\nC:\\DAYROLL.COM BULL.BBS %sBULL.BBS\r\n' "$name" "$way" >>"$work/into/ALL.BAT"
    printf 'IF NOT ERRORLEVEL 1 CALL C:\\E0.BAT\r\nIF ERRORLEVEL 1 CALL C:\\E1.BAT\r\n' >>"$work/into/ALL.BAT"
  done
done
printf 'CD \\\r\n' >>"$work/into/ALL.BAT"
run into 'CALL ALL.BAT'
for way in '>' '>>'; do
  for old in SHORT EQUAL LONG; do
    check "into the bulletin, $way over an old one, ${old,,}: ERRORLEVEL 1" 1 \
      "$(tr -dc 0-9 <"$work/into/W${#way}${old:0:1}/CODE.TXT" 2>/dev/null || true)"
  done
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the runs are in $work"
  exit 1
fi
echo "all checks passed"

#!/usr/bin/env bash
# run_dos.sh itself, where $DOS_EMULATOR and $DOS_DISK say: a program that
# never ran (DOS's "Bad command or filename") is the harness's own error,
# never ERRORLEVEL 0; a program that ran gives its code; and a disk left
# unclean or unreadable fails the run while the board keeps the files it
# was given. Exit 77 (skipped)
# when a tool is missing.
#
#   harness_test.sh [WORK_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
dos_test_args '[WORK_DIR]' "$@"
need_emulator_tools mcopy mkfs.fat  # the images' rows
. "$here/fat_image.sh"

build_dos "$work" --tools

failures=0
emulator=${DOS_EMULATOR:-dosbox}

# board NAME: a board of the files a DOS run is given, and a copy of them
# as they were (NAME-given) to compare with after the run.
board() {
  rm -rf "${work:?}/$1" "$work/$1-given" "$work/$1-results"
  mkdir -p "$work/$1"
  cp "$DAYROLL_DOS_BUILD/PROBE.COM" "$work/$1/"
  printf 'ACTIVITY.LOG\r\nTHE HARNESS BOARD\r\n' >"$work/$1/DAYROLL.CFG"
  printf '03/02/93\r\n' >"$work/$1/CALLS.DAT"
  cp -a "$work/$1" "$work/$1-given"
}
# run NAME COMMAND: run_dos.sh's status in `status`, the last line of its
# stdout (the exit code it gives) in `code`, its stderr in NAME-harness.log.
run() {
  status=0
  code=$(DOSBOX_RESULTS=$work/$1-results "$here/run_dos.sh" "$work/$1" "$2" '1993-03-02 10:15:00' \
    2>"$work/$1-harness.log" | tail -n 1) || status=$?
}
kept() {  # kept NAME: the board holds what it was given, byte for byte
  if diff -r "$work/$1-given" "$work/$1" >"$work/$1.diff"; then echo "ok   $1: the board keeps its files"; else
    echo "FAIL $1: the board lost what it was given:"
    sed 's/^/  /' "$work/$1.diff"
    failures=$((failures + 1))
  fi
}

# A program that is not there: the shell says so and goes on with
# ERRORLEVEL as it was. Named with and without its extension, by a path,
# and after lines that ran; each is the harness's error 7 with DOS's
# words, and no exit code is given; also where the line's output goes to
# a file (DOSBox writes its words there, FreeCOM on the screen).
rows=(
  'NOSUCH.COM B.BBS|NOSUCH.COM'
  'NOSUCH B.BBS|NOSUCH'
  'D:\NOSUCH.COM|D:\NOSUCH.COM'
  'ECHO BEFORE
NOSUCH.COM B.BBS|NOSUCH.COM'
  'PROBE.COM 3
NOSUCH.COM B.BBS|NOSUCH.COM'
  'NOSUCH.COM B.BBS >REC.TXT|NOSUCH.COM'
  'NOSUCH B.BBS >>CALLS.DAT|NOSUCH'
)
n=0
for row in "${rows[@]}"; do
  n=$((n + 1))
  command=${row%|*} name=${row##*|}
  board "absent$n"
  run "absent$n" "$command"
  check "absent$n ($name): the harness's own error" 7 "$status"
  check "absent$n ($name): no exit code given" '' "$code"
  check "absent$n ($name): DOS's words said" 1 \
    "$(grep -F 'never ran (DOS said: ' "$work/absent$n-harness.log" | grep -cF "$name" || true)"
done

# A program that ran: its code, 0 and not 0, through the harness's chain;
# also lines given with CR LF (FreeCOM garbled CR CR LF lines).
for row in '0|PROBE.COM 0' '42|PROBE.COM 42' '7|ECHO 7
PROBE.COM 7' "5|CD \\"$'\r\n'"PROBE.COM 5"; do
  board ran
  run ran "${row#*|}"
  check "ran (${row%%|*}): run_dos.sh ends 0" 0 "$status"
  check "ran (${row%%|*}): its exit code" "${row%%|*}" "$code"
done

# An image whose FAT is broken under DOS (FreeDOS: QEMU's monitor writes
# over the first FAT while the batch waits at PAUSE): fsck.fat finds it
# unclean, so the run fails with 6, the image is kept for a look, and the
# board keeps every file it was given (the read-back once put what mcopy
# could read of the broken chains over them).
if [ "$emulator" = freedos ]; then
  board unclean
  fat_image_pack "$work/unclean" "$work/unclean.img"
  fat=$(perl -e 'open my $f, "<:raw", $ARGV[0] or die; seek $f, $ARGV[1], 0; read $f, my $b, 512;
    print $ARGV[1] + unpack("x14 v", $b) * 512' "$work/unclean.img" "$fat_image_offset")
  rm -f "$work/unclean.img"
  DOS_MONITOR="HARNESS-MARK=>qemu-io ide0-hd0 \"write -P 0x55 $fat 512\"
Press=>sendkey ret" run unclean 'ECHO HARNESS-MARK
PAUSE'
  check "unclean: fsck's failure (6)" 6 "$status"
  kept unclean
  check "unclean: the image kept" 1 "$([ -s "$work/unclean-results/C.IMG" ] && echo 1 || echo 0)"
  check "unclean: fsck's words" 1 "$(grep -c 'FATs differ' "$work/unclean-results/fsck.log" || true)"
fi

# The read-back of an image mcopy cannot read whole (chains that leave the
# disk) is refused and leaves the board as it was.
board broken
fat_image_pack "$work/broken" "$work/broken.img"
perl -e 'open my $f, "+<:raw", $ARGV[0] or die; seek $f, $ARGV[1], 0; read $f, my $b, 512;
  seek $f, $ARGV[1] + unpack("x14 v", $b) * 512 + 4, 0; print $f "\xF0\xFF" x 8' \
  "$work/broken.img" "$fat_image_offset"
check "broken: the read-back refused" 1 "$(fat_image_unpack "$work/broken.img" "$work/broken" >"$work/broken.log" 2>&1 || echo 1)"
kept broken

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the runs are in $work"
  exit 1
fi
echo "all checks passed"

#!/usr/bin/env bash
# PROBE.COM in an emulator ($DOS_EMULATOR, on $DOS_DISK: see run_dos.sh):
# the DOS runtime and platform layer, without the core.
# Builds PROBE.COM and SCRDUMP.COM, runs the probe on a board folder under a
# fixed date, and checks its exit code, the files it wrote and the screen it
# left. Exit 77 (skipped) when a tool is missing.
#
#   probe_test.sh [WORK_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
dos_test_args '[WORK_DIR]' "$@"
# shellcheck disable=SC2119 # the emulator's tools, no others
need_emulator_tools

build_dos "$work" --tools

failures=0

board=$work/board
rm -rf "$board"
mkdir -p "$board/SUBDIR"
cp "$DAYROLL_DOS_BUILD/PROBE.COM" "$board/"

code=$(DOSBOX_RESULTS=$work/run1 "$here/run_dos.sh" "$board" 'PROBE.COM 42 hello  world' '1993-03-02 10:15:00' | tail -n 1)
check "exit code" 42 "$code"
out=$(tr -d '\r' <"$board/PROBE.OUT")
line() { printf '%s\n' "$out" | grep "^$1: " | head -n 1 | cut -d' ' -f2-; }
check "argv" '4 [DAYROLL] [42] [hello] [world] null' "$(line args)"
check "start-up attribute" 7 "$(line start-attribute)"
check "bells passed on" 0 "$(line bells-after)"
check "dirty cleared" false "$(line dirty-after)"
check "the date (faketime)" 1993-03-02 "$(line clock | cut -c1-10)"
check "the time (faketime)" 10:15 "$(line clock | cut -c12-16)"
check "a wait to its end" 0 "$(line wait-left)"
ticks=$(line wait-ticks)
# 550 ms are 11 ticks, and the one under way at the start is counted too:
# never a shorter wait (the stamp may be read a tick before the wait's).
check "550 ms waited as 12 ticks" yes "$([ "$ticks" -ge 12 ] && [ "$ticks" -le 13 ] && echo yes || echo "$ticks")"
check "no wait" 0 "$(line wait-zero)"
check "no break yet" 0 "$(line break)"
check "create, append, append nothing, read" 'ok 15 \r\n\r\n' "$(line readback)"
check "file content" 'first|second|' "$(line content)"
check "PROBE.DAT" "$(printf 'FIRST\r\nsecond\r\n' | od -An -tx1)" "$(od -An -tx1 <"$board/PROBE.DAT")"
check "read of a missing file" 'File not found' "$(line missing-read)"
check "append to a missing file" 'File not found' "$(line missing-append)"
check "append never creates" absent "$(line missing-after)"
check "create in a missing folder" 'Path not found' "$(line missing-dir)"
check "a directory is not read" 'Access denied' "$(line directory-read)"
check "kWrite over an existing file" ok "$(line write-over)"
check "kWrite creates a missing file" ok "$(line write-new)"
check "EmptyFile" ok "$(line emptied)"
check "EmptyFile, a lower handle free" ok "$(line emptied-renumbered)"
check "EmptyFile on a device" ok "$(line empty-device)"
check "SyncFile on a file" ok "$(line synced)"
check "SyncFile on a device" ok "$(line sync-device)"
check "WRITE.NEW" w "$(cat "$board/WRITE.NEW")"
# DOSBox has no SHARE: DOS says it has no locks, and the run goes on.
# DOSBox-X locks a file on a folder (the same region twice for one program,
# as two runs never come from one), but not on an image.
locks=unsupported
[ "${DOS_EMULATOR:-dosbox}" = dosbox-x ] && [ "${DOS_DISK:-folder}" = folder ] && locks=taken
check "LockFile" "$locks" "$(line lock)"
check "LockFile, a second handle" "$locks" "$(line lock-other)"
check "SameFile through other names" yes "$(line same-file)"
check "SameFile of two files" no "$(line other-file)"
check "SameFile of a missing file" no "$(line missing-file)"
check "NOSUCH.TXT not created" no "$([ -e "$board/NOSUCH.TXT" ] && echo yes || echo no)"
check "Ctrl-C typed: one break, key consumed" '1 0 consumed' "$(line ctrl-c-key)"
check "another key: no break, kept" '0 kept' "$(line other-key)"
check "Ctrl-Break (int 1Bh)" 1 "$(line ctrl-break)"
check "DOS's Ctrl-C (int 23h), taken once" '1 0' "$(line dos-ctrl-c) $(line dos-ctrl-c-again)"
check "a break cuts a wait short" 'left-most 0 1' "$(line wait-break | sed 's/ [1-9][0-9]* / 0 /')"
check "critical error, fail allowed" 3 "$(line critical-fail-allowed)"
check "critical error, fail refused" 0 "$(line critical-fail-refused)"
check "log read buffer as dos_calls.h sizes it" \
  "$(sed -n 's/.*kDosLogReadBufferSize = \([0-9]*\);.*/\1/p' "$root/src/platform/dos/dos_calls.h")" "$(line log-buffer)"
check "64-bit division" 1234567881 "$(line divide)"
check "64-bit remainder" -481481622 "$(line modulo)"
check "unsigned 64-bit division" 246291940514893 "$(line unsigned)"
check "memmove overlapping" ababcdeh "$(line memmove)"

screen=$work/run1/screen.txt
bin=$work/run1/screen.bin
cell() { od -An -tx1 -j $((($1 - 1) * 160 + ($2 - 1) * 2)) -N 2 "$bin" | tr -d ' '; }
check "screen row 1" 'DAYROLL PROBE' "$(sed -n 1p "$screen")"
check "screen row 2" '1993-03-02' "$(sed -n 2p "$screen" | cut -c1-10)"
check "screen row 3" "done" "$(sed -n 3p "$screen")"
check "screen row 25" "$(printf '%69sbottom-righ' '')" "$(sed -n 25p "$screen")"
check "cell 1,1 (glyph, attribute)" 441e "$(cell 1 1)"
check "cell 13,41" b22a "$(cell 13 41)"
check "cell 25,80 (the last glyph that fits)" 684f "$(cell 25 80)"
check "cell 10,10 (blank)" 2017 "$(cell 10 10)"
check "no ^C left by DOS" 0 "$(grep -c '\^C' "$screen" || true)"
check "cursor at column 10, row 5" '09 04' "$(od -An -tx1 -j 4000 -N 2 "$bin" | sed 's/^ //')"
check "cursor shape restored" '06 07' "$(od -An -tx1 -j 4002 -N 2 "$bin" | sed 's/^ //')"

# Exit code 0 comes through the end of the IF ERRORLEVEL chain.
code=$(DOSBOX_RESULTS=$work/run2 "$here/run_dos.sh" "$board" 'PROBE.COM 0' | tail -n 1)
check "exit code 0" 0 "$code"
check "argv, one word" '2 [DAYROLL] [0] null' "$(tr -d '\r' <"$board/PROBE.OUT" | grep '^args: ' | cut -d' ' -f2-)"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the runs are in $work"
  exit 1
fi
echo "all checks passed"

#!/usr/bin/env bash
# The nightly batch of the DOS release's README.TXT, run as it stands in
# DOSBox with DAYROLL.COM: a failed night leaves the bulletin callers see as
# it was and says so in the log; a good night replaces it with the new one.
# Exit 77 (skipped) when a tool is missing.
#   dos_batch_test.sh SOURCE_DIR [WORK_DIR]
set -euo pipefail
root=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
rm -rf "$work"
mkdir -p "$work"
. "$root/tests/dos/common.sh"
require_tools clang++ ld dosbox libfaketime  # the DOS clock is set through libfaketime
build_dos "$work"
failures=0

# The batch: from its "C:" line to the line that reports a failure.
sed -n '/^  C:\r\?$/,/^  IF ERRORLEVEL 1 ECHO /p' "$root/packaging/dos/README.TXT" | sed 's/^  //' >"$work/batch"
grep -q '^DAYROLL ' "$work/batch" || { echo "FAIL: no batch with DAYROLL in README.TXT"; cat "$work/batch"; exit 1; }
# Its directory, as the board's own (C:\BBS in README.TXT).
dir=$(sed -n 's/^CD \\\(.*\)$/\1/p' "$work/batch" | tr -d '\r')
[ -n "$dir" ] || { echo "FAIL: the batch changes to no directory"; exit 1; }

board=$work/board
bbs=$board/$dir
mkdir -p "$bbs/DISPLAY"
cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$bbs/"
printf 'LAST NIGHT\r\n' >"$bbs/DISPLAY/CALLERS.BBS"
at='1993-03-02 23:58:00'

# A night without its log: errorlevel 1, the old bulletin kept, the failure
# in the log.
printf 'ACTIVITY.LOG\r\nBATCH TEST BBS\r\n' >"$bbs/DAYROLL.CFG"
code=$(DOSBOX_RESULTS=$work/failed "$root/tests/dos/run_dosbox.sh" "$board" "$(cat "$work/batch")" "$at" | tail -n 1)
check "a night without its log: errorlevel" 1 "$code"
check "a night without its log: CALLERS.BBS" "LAST NIGHT" "$(tr -d '\r' <"$bbs/DISPLAY/CALLERS.BBS")"
check "a night without its log: reported in DAYROLL.LOG" 1 "$(grep -c 'DAYROLL FAILED' "$bbs/DAYROLL.LOG" 2>/dev/null || true)"

# A good night: CALLERS.BBS is the new bulletin, and no failure is added.
printf '10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps 03/02/93\r\n' >"$bbs/ACTIVITY.LOG"
code=$(DOSBOX_RESULTS=$work/good "$root/tests/dos/run_dosbox.sh" "$board" "$(cat "$work/batch")" "$at" | tail -n 1)
check "a good night: errorlevel" 0 "$code"
if cmp -s "$bbs/DISPLAY/CALLERS.NEW" "$bbs/DISPLAY/CALLERS.BBS" && grep -q 'JANE DOE' "$bbs/DISPLAY/CALLERS.BBS"; then
  echo "ok   a good night: CALLERS.BBS is the new bulletin"
else
  echo "FAIL a good night: CALLERS.BBS is not the new bulletin with its caller"
  failures=$((failures + 1))
fi
check "a good night: nothing more reported" 1 "$(grep -c 'DAYROLL FAILED' "$bbs/DAYROLL.LOG" 2>/dev/null || true)"

[ "$failures" -eq 0 ]

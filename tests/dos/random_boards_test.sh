#!/usr/bin/env bash
# The differential's random boards (dayroll_genlog --boards) hold what the
# round is there for: a check of each kind of line and log the DOS and
# Linux builds must agree on, over the round the differential runs by
# default (300 boards, seed 1993), so that a change of the generator that
# loses a kind fails here instead of leaving the differential quietly
# narrower. Also: a seed always gives the same boards, another seed others,
# and a count the folders' three digits cannot name is refused.
#
#   random_boards_test.sh GENLOG WORK_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
dos_test_args 'GENLOG WORK_DIR' "$@"
genlog=$1
rm -rf "$work"
mkdir -p "$work"
export LC_ALL=C

"$genlog" --boards 300 --seed 1993 "$work/a"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# The DOS build's log buffer: some logs must need more than one read.
buffer=$(sed -n 's/.*kDosLogReadBufferSize = \([0-9]*\);.*/\1/p' "$root/src/platform/dos/dos_calls.h")
[ -n "$buffer" ] || { echo "error: no kDosLogReadBufferSize in dos_calls.h" >&2; exit 1; }

# lines LOG: the log's lines of today, split at every CR and LF (so a
# line's length is the same under each of the line ends).
lines() { tr '\r' '\n' <"$1" | grep -a '03/02/93'; }

# has LOG TEST: the log passes TEST, one of the kinds below.
has() {
  local log=$1
  case $2 in
    empty) [ ! -s "$log" ] ;;
    over-buffer) [ "$(stat -c %s "$log")" -gt "$buffer" ] ;;
    crlf-only) grep -aqzP '\r\n' "$log" && [ "$(tr -dc '\r' <"$log" | wc -c)" = "$(tr -dc '\n' <"$log" | wc -c)" ] &&
      ! grep -aqzP '\r(?!\n)' "$log" ;;
    lf-only) grep -aqzP '\n' "$log" && ! grep -aqzP '\r' "$log" ;;
    cr-only) grep -aqzP '\r' "$log" && ! grep -aqzP '\n' "$log" ;;
    mixed-ends) grep -aqzP '\n\r|\r\r\n' "$log" ;;
    no-last-end) [ -s "$log" ] && [ -n "$(tail -c 1 "$log" | tr -d '\r\n\032')" ] ;;
    ctrl-z-inside) head -c -1 "$log" | grep -aqzP '\x1a' ;;
    ctrl-z-after-last-end) [ "$(tail -c 2 "$log" | od -An -tx1 | tr -d ' ')" = 0a1a ] ||
      [ "$(tail -c 2 "$log" | od -An -tx1 | tr -d ' ')" = 0d1a ] ;;
    control-byte) grep -aqzP '[\x01-\x09\x0b\x0c\x0e-\x19\x1b-\x1f]' "$log" ;;
    del-byte) grep -aqzP '\x7f' "$log" ;;
    nul-byte) [ "$(tr -dc '\000' <"$log" | wc -c)" -gt 0 ] ;;
    cp437-byte) grep -aqzP '[\x80-\xff]' "$log" ;;
    today-numbered) grep -aqP '\[[0-9]+\].* 03/02/93' "$log" ;;
    today-unnumbered) grep -aP ' bps 03/02/93' "$log" | grep -aqv '\[' ;;
    today-no-bps) grep -aqP ' at [0-9]+ 03/02/93' "$log" ;;
    today-no-date) grep -aqP '\[[0-9]+\] - .* bps\r?$' "$log" ;;
    bracket-in-front) grep -aqP '^\[([0-9:]+ )?[A-Z]+ ' "$log" ;;
    town-with-dash) grep -aq 'BATON ROUGE, LA - EAST' "$log" ;;
    seconds-stamp) grep -aqP '^[0-9]{2}:[0-9]{2}:[0-9]{2} ' "$log" ;;
    other-day) grep -aqP ' bps (?!03/02/93)[0-9]{2}/[0-9]{2}/[0-9]{2}\r?$' "$log" ;;
    near-today-caller) grep -aqP ' bps (3/02/93|03/2/93|03-02-93|03\.02\.93|03/02 93|0302/93|03/0/93|03/02/9|03/02/930|103/02/93)\r?$' "$log" ;;
    dated-activity) grep -aq 'Carrier lost at [0-9]* bps 03/02/93' "$log" ;;
    long-today) lines "$log" | awk 'length > 132 { found = 1 } END { exit !found }' ;;
    date-across-132) lines "$log" | awk '{ i = index($0, "03/02/93") } i >= 126 && i <= 132 { found = 1 } END { exit !found }' ;;
    date-after-132) lines "$log" | awk '{ i = index($0, "03/02/93") } i > 132 { found = 1 } END { exit !found }' ;;
    broken-date) grep -aqzP '03/0\r\n2/93' "$log" ;;
    *) echo "error: no such kind $2" >&2; exit 1 ;;
  esac
}
kinds=(empty over-buffer crlf-only lf-only cr-only mixed-ends no-last-end ctrl-z-inside
  ctrl-z-after-last-end control-byte del-byte nul-byte cp437-byte today-numbered today-unnumbered today-no-bps today-no-date bracket-in-front
  town-with-dash seconds-stamp other-day near-today-caller dated-activity long-today date-across-132
  date-after-132 broken-date)
for kind in "${kinds[@]}"; do
  found=
  for log in "$work"/a/R*/ACTIVITY.LOG; do
    if has "$log" "$kind"; then found=$log; break; fi
  done
  [ -n "$found" ] || fail "no board of the round has: $kind"
done

# Every board: a dayroll.cfg naming ACTIVITY.LOG and a name of at most 40
# bytes, and some name with a CP437 byte in it.
boards=$(find "$work/a" -mindepth 1 -maxdepth 1 -type d -name 'R[0-9][0-9][0-9]' | wc -l)
[ "$boards" = 300 ] || fail "$boards board folders, not 300"
bad_cfg=0
cp437_name=
for cfg in "$work"/a/R*/dayroll.cfg; do
  first=$(head -n 1 "$cfg")
  name=$(sed -n 2p "$cfg" | tr -d '\r')
  [ "$first" = $'ACTIVITY.LOG\r' ] && [ "${#name}" -le 40 ] && [ "$(wc -l <"$cfg")" = 2 ] || bad_cfg=$((bad_cfg + 1))
  printf '%s' "$name" | grep -aqP '[\x80-\xff]' && cp437_name=1
done
[ "$bad_cfg" = 0 ] || fail "$bad_cfg dayroll.cfg not ACTIVITY.LOG and a name of up to 40 bytes, CR LF"
[ -n "$cp437_name" ] || fail "no board name with a CP437 byte"

# The same seed, the same bytes; another seed, other boards.
"$genlog" --boards 300 --seed 1993 "$work/b"
diff -r "$work/a" "$work/b" >/dev/null || fail "seed 1993 twice gave different boards"
"$genlog" --boards 300 --seed 1994 "$work/c"
diff -r "$work/a" "$work/c" >/dev/null && fail "seeds 1993 and 1994 gave the same boards"

# Refused: counts the names R001..R999 cannot hold, a folder already made.
for count in 0 1000 x; do
  code=0
  "$genlog" --boards "$count" "$work/d" 2>/dev/null || code=$?
  [ "$code" = 2 ] || fail "--boards $count: exit $code, expected 2 (usage)"
done
code=0
"$genlog" --boards 1 "$work/a" 2>"$work/again.err" || code=$?
if [ "$code" != 1 ] || ! grep -q 'R001' "$work/again.err"; then
  fail "--boards into a round already made: exit $code, $(cat "$work/again.err")"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s); the boards are in $work"
  exit 1
fi
echo "300 boards of seed 1993: every kind of ${#kinds[@]} there; seeds repeat, counts checked"
rm -rf "$work"

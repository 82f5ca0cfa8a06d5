#!/usr/bin/env bash
# The DOS zip writer: entries that unzip reads back byte for byte, dated as
# asked at both ends of the DOS calendar; and what it refuses (names not in
# 8.3 capitals, dates DOS cannot hold, a file that is not there), leaving no
# zip behind.
#   dos_zip_test.sh DAYROLL_DOS_ZIP
set -euo pipefail
tool=$1
. "$(dirname "$0")/common.sh"
require_tools unzip
package_work zip
cd "$work"
printf 'LINE ONE\r\nLINE TWO\r\n' >A.TXT
head -c 70000 /dev/urandom >PROGRAM.COM
: >EMPTY
mkdir -p sub && printf 'X\r\n' >sub/B_1

# EPOCH|the date unzip shows (DOS keeps even seconds)
while IFS='|' read -r epoch shown; do
  rm -rf out OUT.ZIP
  "$tool" OUT.ZIP "$epoch" A.TXT PROGRAM.COM EMPTY sub/B_1 || { fail "epoch $epoch: exit $?"; continue; }
  unzip -tq OUT.ZIP >/dev/null || fail "epoch $epoch: unzip -t"
  [ "$(unzip -Z1 OUT.ZIP | tr '\n' ' ')" = "A.TXT PROGRAM.COM EMPTY B_1 " ] || fail "epoch $epoch: entries $(unzip -Z1 OUT.ZIP | tr '\n' ' ')"
  mkdir out && (cd out && unzip -q ../OUT.ZIP)
  for f in A.TXT PROGRAM.COM EMPTY; do cmp -s "$f" "out/$f" || fail "epoch $epoch: $f is not read back as written"; done
  cmp -s sub/B_1 out/B_1 || fail "epoch $epoch: B_1 is not read back as written"
  dates=$(unzip -Z -T OUT.ZIP | awk 'NF >= 8 && $1 ~ /^-/ { print $7 }' | sort -u)
  [ "$dates" = "$shown" ] || fail "epoch $epoch: dated $dates, not $shown"
done <<'CASES'
315532800|19800101.000000
951782399|20000228.235958
951868800|20000301.000000
1797919200|20261222.060000
4354819199|21071231.235958
CASES

# ARGUMENTS (after OUT.ZIP)|why it is refused; the misnamed files are there,
# so it is the name that is refused.
printf 'x\r\n' | tee lower.txt TOOLONGNA.TXT A.TEXT >/dev/null
while IFS='|' read -r args why; do
  rm -f OUT.ZIP OUT.ZIP.part
  status=0
  # shellcheck disable=SC2086  # the arguments of the case
  "$tool" OUT.ZIP $args 2>err || status=$?
  [ "$status" -ne 0 ] || fail "$why: accepted"
  [ -s err ] || fail "$why: refused without a word"
  { [ ! -e OUT.ZIP ] && [ ! -e OUT.ZIP.part ]; } || fail "$why: a zip is left behind"
done <<'CASES'
315532799 A.TXT|a date before 1980
4354819200 A.TXT|a date after 2107
12x A.TXT|an epoch that is not a number
315532800 lower.txt|a name in small letters
315532800 TOOLONGNA.TXT|a name of 9 characters
315532800 A.TEXT|an extension of 4
315532800 NOTHERE.TXT|a file that is not there
315532800|no file at all
CASES
passed "dos zip: read back at both ends of the DOS calendar, refusals leave nothing"

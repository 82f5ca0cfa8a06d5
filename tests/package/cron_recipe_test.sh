#!/usr/bin/env bash
# The crontab line that README.md and dayroll(1) give, run as cron would run
# it (/bin/sh, the board's directory in place of /srv/bbs): a good night
# replaces the bulletin and prints nothing, a failed one keeps the last good
# bulletin and prints the line cron mails. Both documents give the same
# line, at the time the systemd timer uses too.
#   cron_recipe_test.sh DAYROLL SOURCE_DIR
set -euo pipefail
dayroll=$1
source_dir=$2
. "$source_dir/scripts/tools.sh"
require_tools groff
work=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-cron-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

readme_line=$(sed -n 's/^    \(58 23 .*\)$/\1/p; s/^    \([0-9][0-9]* [0-9][0-9]* \* \* \* .*dayroll.*\)$/\1/p' "$source_dir/README.md" | sort -u)
man_line=$(groff -man -Tutf8 -P-cbou "$source_dir/man/dayroll.1" 2>/dev/null | sed -n 's/^ *\([0-9][0-9]* [0-9][0-9]* \* \* \* .*dayroll.*\)$/\1/p' | sort -u)
{ [ "$(wc -l <<<"$readme_line")" -eq 1 ] && [ -n "$readme_line" ]; } || fail "README.md gives not one crontab line: $readme_line"
[ "$readme_line" = "$man_line" ] || fail "README.md and dayroll(1) give other crontab lines:
  $readme_line
  $man_line"
timer=$(sed -n 's/^OnCalendar=\*-\*-\* \([0-9][0-9]\):\([0-9][0-9]\):00$/\2 \1/p' "$source_dir/packaging/systemd/dayroll@.timer")
[ "${readme_line%% \**}" = "${timer#0}" ] || fail "the crontab line runs at '${readme_line%% \**}', the timer at '$timer' (minute hour)"

# The command, in a board of our own, with this build's dayroll on the PATH.
board=$work/board
mkdir -p "$board" "$work/bin"
ln -s "$dayroll" "$work/bin/dayroll"
command=$(sed -e 's/^[^ ]* [^ ]* [^ ]* [^ ]* [^ ]* //' -e "s#/srv/bbs#$board#g" <<<"$readme_line")
today=$(date +%m/%d/%y)
printf 'ACTIVITY.LOG\r\nCRON TEST BBS\r\n' >"$board/dayroll.cfg"
printf 'LAST NIGHT\r\n' >"$board/BULLETIN.BBS"
night() {
  (cd / && PATH=$work/bin:/usr/bin:/bin /bin/sh -c "$command" >"$work/mail" 2>&1) || true
}

# No log: the night fails.
night
grep -q 'LAST NIGHT' "$board/BULLETIN.BBS" || fail "a failed night replaced BULLETIN.BBS"
grep -q 'dayroll failed (1)' "$work/mail" || fail "a failed night: cron would mail '$(cat "$work/mail")'"
[ -s "$board/dayroll.log" ] || fail "a failed night left nothing in dayroll.log"

# A caller of today: the night succeeds.
printf '10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps %s\r\n' "$today" >"$board/ACTIVITY.LOG"
night
grep -q 'JANE DOE' "$board/BULLETIN.BBS" || fail "a good night did not replace BULLETIN.BBS"
[ ! -s "$work/mail" ] || fail "a good night: cron would mail '$(cat "$work/mail")'"

[ "$failures" -eq 0 ] || exit 1
echo "cron recipe: '$readme_line' keeps the last good bulletin"

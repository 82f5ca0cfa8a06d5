#!/usr/bin/env bash
# The crontab lines that README.md, dayroll(1) and dayroll-nightly(1) give,
# each run as cron would run it (/bin/sh, the board's directory in place of
# /srv/bbs, the example publish.sh there): a good night replaces the
# bulletin and prints nothing, a failed one keeps the last good bulletin and
# prints the line cron mails. README.md and dayroll(1) give the same line,
# and every line runs at the time the systemd timer uses too.
#   cron_recipe_test.sh DAYROLL SOURCE_DIR DAYROLL_VIEW
set -euo pipefail
dayroll=$1
source_dir=$2
view=$3
. "$(dirname "$0")/common.sh"
require_tools groff
package_work cron

readme_line=$(sed -n 's/^    \(58 23 .*\)$/\1/p; s/^    \([0-9][0-9]* [0-9][0-9]* \* \* \* .*dayroll.*\)$/\1/p' "$source_dir/README.md" | sort -u)
man_line=$(groff -man -Tutf8 -P-cbou "$source_dir/man/dayroll.1" 2>/dev/null | sed -n 's/^ *\([0-9][0-9]* [0-9][0-9]* \* \* \* .*dayroll.*\)$/\1/p' | sort -u)
{ [ "$(wc -l <<<"$readme_line")" -eq 1 ] && [ -n "$readme_line" ]; } || fail "README.md gives not one crontab line: $readme_line"
[ "$readme_line" = "$man_line" ] || fail "README.md and dayroll(1) give other crontab lines:
  $readme_line
  $man_line"
nightly_line=$(groff -man -Tutf8 -P-cbou "$source_dir/man/dayroll-nightly.1" 2>/dev/null | sed -n 's/^ *\([0-9][0-9]* [0-9][0-9]* \* \* \* .*dayroll.*\)$/\1/p' | sort -u)
{ [ "$(wc -l <<<"$nightly_line")" -eq 1 ] && [ -n "$nightly_line" ]; } || fail "dayroll-nightly(1) gives not one crontab line: $nightly_line"
timer=$(sed -n 's/^OnCalendar=\*-\*-\* \([0-9][0-9]\):\([0-9][0-9]\):00$/\2 \1/p' "$source_dir/packaging/systemd/dayroll@.timer")

# The programs of this build on the PATH, as the package installs them.
mkdir -p "$work/bin" "$work/web" "$work/art"
ln -s "$dayroll" "$work/bin/dayroll"
ln -s "$view" "$work/bin/dayroll-view"
ln -s "$source_dir/src/nightly/dayroll-nightly.sh" "$work/bin/dayroll-nightly"
today=$(date +%m/%d/%y)

# Each line, in a board of our own.
while IFS= read -r line; do
  [ "${line%% \**}" = "${timer#0}" ] || fail "'$line' runs at '${line%% \**}', the timer at '$timer' (minute hour)"
  board=$work/board
  rm -rf "$board" "$work/web/callers.html"
  mkdir -p "$board"
  sed -e "s#^web=.*#web=$work/web#" -e "s#^art=.*#art=$work/art#" \
    "$source_dir/packaging/examples/publish.sh" >"$board/publish.sh"
  command=$(sed -e 's/^[^ ]* [^ ]* [^ ]* [^ ]* [^ ]* //' -e "s#/srv/bbs#$board#g" <<<"$line")
  printf 'ACTIVITY.LOG\r\nCRON TEST BBS\r\n' >"$board/dayroll.cfg"
  printf 'LAST NIGHT\r\n' >"$board/BULLETIN.BBS"
  night() {
    (cd / && PATH=$work/bin:/usr/bin:/bin /bin/sh -c "$command" >"$work/mail" 2>&1) || true
  }

  # No log: the night fails.
  night
  grep -q 'LAST NIGHT' "$board/BULLETIN.BBS" || fail "'$line': a failed night replaced BULLETIN.BBS"
  grep -q 'dayroll failed (\(exit \)\?1)' "$work/mail" || fail "'$line': a failed night: cron would mail '$(cat "$work/mail")'"
  [ -s "$board/dayroll.log" ] || fail "'$line': a failed night left nothing in dayroll.log"

  # A caller of today: the night succeeds, and publishes where it says so.
  printf '10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps %s\r\n' "$today" >"$board/ACTIVITY.LOG"
  night
  grep -q 'JANE DOE' "$board/BULLETIN.BBS" || fail "'$line': a good night did not replace BULLETIN.BBS"
  [ ! -s "$work/mail" ] || fail "'$line': a good night: cron would mail '$(cat "$work/mail")'"
  case $line in
    *publish.sh*) grep -q 'JANE DOE' "$work/web/callers.html" 2>/dev/null || fail "'$line': a good night published no page" ;;
  esac
done < <(printf '%s\n' "$readme_line" "$nightly_line" | sort -u)

passed "cron recipes: '$readme_line' and '$nightly_line' keep the last good bulletin"

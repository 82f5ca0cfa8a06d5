#!/usr/bin/env bash
# The README's sample board, run as the README gives it: its dayroll.cfg and
# activity log (marked `<!-- sample: NAME -->` above their blocks) with CR LF
# give the bulletin of the two callers of the log's day, shown by
# dayroll-view; with LF alone, as a Linux editor saves them, they do not,
# as the README warns. Its DOS batch is the one README.TXT gives (and
# tests/package/dos_batch_test.sh runs).
#   readme_test.sh DAYROLL DAYROLL_VIEW SOURCE_DIR
set -euo pipefail
dayroll=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
view=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
root=$(cd "$3" && pwd)
readme=$root/README.md
. "$root/scripts/tools.sh"
require_tools libfaketime
preload=$(faketime_library)
work=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# sample NAME: the fenced block below NAME's marker, one line a line.
sample() {
  sed -n "/^<!-- sample: $1 -->\$/,/^\`\`\`\$/p" "$readme" | sed '1,2d;$d'
}
sample dayroll.cfg >"$work/cfg"
sample ACTIVITY.LOG >"$work/log"
[ "$(wc -l <"$work/cfg")" -eq 2 ] || fail "the sample dayroll.cfg is not two lines: $(cat "$work/cfg")"
[ "$(wc -l <"$work/log")" -eq 3 ] || fail "the sample log is not three lines: $(cat "$work/log")"
{ read -r log_path; read -r board_name; } <"$work/cfg"
# As the README says, only 14 and 30 characters count: its own must fit.
[ ${#log_path} -le 14 ] || fail "the sample log path '$log_path' is over 14 characters"
[ ${#board_name} -le 30 ] || fail "the sample board name '$board_name' is over 30 characters"
[ "$log_path" = ACTIVITY.LOG ] || fail "the sample dayroll.cfg names '$log_path', not the sample ACTIVITY.LOG"
# The run's day: the date of the log's first line (MM/DD/YY).
day=$(grep -o '[0-9][0-9]/[0-9][0-9]/[0-9][0-9]' "$work/log" | head -n 1)
[ -n "$day" ] || { fail "the sample log has no date"; exit 1; }
at="19${day:6:2}-${day:0:2}-${day:3:2} 23:58:00"
mapfile -t callers < <(sed -n 's/^[0-9:]* \([A-Z][A-Z ]*[A-Z]\) \[[0-9]*\].*/\1/p' "$work/log")
[ ${#callers[@]} -eq 2 ] || fail "the sample log has ${#callers[@]} callers, the README says two"

# The README's command, in its board's place, this build's programs on the PATH.
command=$(sed -n 's/^cd \/srv\/bbs && \(dayroll .*\)$/\1/p' "$readme")
[ -n "$command" ] || { fail "the README gives no 'cd /srv/bbs && dayroll ...' command"; exit 1; }
bulletin=$(sed -n 's/^dayroll \([^ ]*\).*/\1/p' <<<"$command")
mkdir -p "$work/bin"
ln -s "$dayroll" "$work/bin/dayroll"
ln -s "$view" "$work/bin/dayroll-view"

crlf() { sed 's/$/\r/' "$1"; }
# cfg's line ends | log's line ends | exit code | callers in the bulletin
cases=(
  "CR LF|CR LF|0|${callers[*]}"
  "LF|CR LF|1|"
  "CR LF|LF|0|${callers[0]}"
)
for row in "${cases[@]}"; do
  IFS='|' read -r cfg_ends log_ends code expected <<<"$row"
  what="dayroll.cfg with $cfg_ends, the log with $log_ends"
  board=$work/board
  rm -rf "$board"
  mkdir -p "$board"
  if [ "$cfg_ends" = LF ]; then cp "$work/cfg" "$board/dayroll.cfg"; else crlf "$work/cfg" >"$board/dayroll.cfg"; fi
  if [ "$log_ends" = LF ]; then cp "$work/log" "$board/$log_path"; else crlf "$work/log" >"$board/$log_path"; fi
  status=0
  (cd "$board" && env -u FAKETIME_SHARED LD_PRELOAD="$preload" FAKETIME="@$at" \
    ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 PATH="$work/bin:/usr/bin:/bin" \
    /bin/sh -c "$command" >"$work/out" 2>&1 </dev/null) || status=$?
  [ "$status" -eq "$code" ] || fail "$what: exit $status, not $code"
  found=()
  for name in "${callers[@]}"; do
    if grep -q "$name" "$board/$bulletin" 2>/dev/null; then found+=("$name"); fi
  done
  [ "${found[*]}" = "$expected" ] || fail "$what: the bulletin has '${found[*]}', not '$expected'"
  if [ "$status" -eq 0 ] && [ "$log_ends" = "CR LF" ]; then
    for name in "${callers[@]}"; do
      grep -q "$name" "$work/out" || fail "$what: dayroll-view did not show $name"
    done
    grep -q "Compiled for $board_name" "$board/$bulletin" || fail "$what: the footer does not name $board_name"
    ! grep -q 'Read bulletin' "$board/$bulletin" || fail "$what: a line that is no caller became a row"
  fi
done

# The DOS batch: README.md's, as README.TXT gives it.
batch() { sed -n "/^$1C:\r\?\$/,/^$1IF ERRORLEVEL 1 ECHO /p" "$2" | sed "s/^$1//" | tr -d '\r'; }
readme_batch=$(batch '    ' "$readme")
[ -n "$readme_batch" ] || fail "README.md gives no DOS batch"
[ "$readme_batch" = "$(batch '  ' "$root/packaging/dos/README.TXT")" ] ||
  fail "README.md's DOS batch is not README.TXT's:
$readme_batch"

[ "$failures" -eq 0 ] || exit 1
echo "README: the sample board gives ${callers[*]}; LF line ends do not"

#!/usr/bin/env bash
# The systemd units in packaging/systemd as systemd would take them: verify,
# the services' exposure, and the night's system-call filter against what
# dayroll-nightly and the real binary call on the paths a night can take.
#
# What cannot be tried here: systemd is not running, so the sandbox itself
# (the read-only file system, PrivateUsers=, the filter in force) is never
# entered. The filter is checked instead by tracing dayroll with strace and
# looking up every system call it made (with the script and the tools it
# runs) in the set the unit's
# SystemCallFilter= lines allow, as systemd-analyze resolves them.
# Usage: units_test.sh DAYROLL SOURCE_DIR
set -euo pipefail
dayroll=$1
source_dir=$2
units=$source_dir/packaging/systemd
service=$units/dayroll@.service

. "$(dirname "$0")/common.sh"
require_tools systemd-analyze strace flock

package_work units
holder=
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  remove_work
}
trap cleanup EXIT

# --- systemd-analyze verify: every unit, as instances, with the programs
# where this build has them (dayroll-nightly runs the dayroll beside it).
mkdir -p "$work/units" "$work/bin"
ln -s "$dayroll" "$work/bin/dayroll"
ln -s "$source_dir/src/nightly/dayroll-nightly.sh" "$work/bin/dayroll-nightly"
nightly=$work/bin/dayroll-nightly
for unit in "$units"/*; do
  sed "s#/usr/bin/dayroll-nightly #$nightly #" "$unit" >"$work/units/$(basename "$unit")"
done
ln -s dayroll@.service "$work/units/dayroll@srv-bbs.service"
ln -s dayroll@.timer "$work/units/dayroll@srv-bbs.timer"
ln -s dayroll-failed@.service "$work/units/dayroll-failed@dayroll@srv-bbs.service.service"
if ! (cd "$work/units" && systemd-analyze verify --man=no ./dayroll@srv-bbs.timer ./dayroll@srv-bbs.service \
  ./dayroll-failed@dayroll@srv-bbs.service.service) >"$work/verify.log" 2>&1; then
  cat "$work/verify.log"
  fail "systemd-analyze verify"
fi
grep -qx 'OnFailure=dayroll-failed@%n.service' "$service" || fail "the service names no OnFailure= reporter"

# --- exposure: at most 2.0 for the night and for the reporter that only
# logs it, and the night not root's.
exposures=
for instance in dayroll@srv-bbs.service dayroll-failed@dayroll@srv-bbs.service.service; do
  systemd-analyze security --offline=true --no-pager "$work/units/$instance" >"$work/security.log" 2>&1 || true
  exposure=$(sed -n 's/^→ Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p' "$work/security.log")
  if [ -z "$exposure" ]; then
    cat "$work/security.log"
    fail "$instance: no exposure level from systemd-analyze security"
  elif ! awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }'; then
    grep '✗' "$work/security.log"
    fail "$instance: exposure $exposure, more than 2.0"
  fi
  exposures="$exposures ${instance%%@*} $exposure"
done
user=$(sed -n 's/^User=//p' "$service")
{ [ -n "$user" ] && [ "$user" != root ] && [ "$user" != 0 ]; } || fail "the service runs as root ('User=$user')"
grep -q '^TimeoutStartSec=' "$service" || fail "no TimeoutStartSec="
grep -q '^ExecStartPost=' "$service" && fail "the service copies after the night (ExecStartPost=)"
# RemoveIPC= removes every IPC object of the user when the unit stops: the
# drop-in shown for running as the board's owner, whose BBS has its own,
# has to turn it off.
dropin=$(sed -n '/^#   \[Service\]/,/^[^#]/s/^#   //p' "$service")
grep -q '^User=' <<<"$dropin" || fail "the service shows no drop-in naming the board's owner"
grep -qx 'RemoveIPC=no' <<<"$dropin" || fail "the drop-in naming the board's owner keeps RemoveIPC=yes"

# --- the system-call filter.
# expand GROUP: its system calls, nested groups expanded.
declare -A expanded=()
expand() {
  local name=$1 line
  [ -z "${expanded[$name]:-}" ] || return 0
  expanded[$name]=1
  while read -r line; do
    case $line in
      "" | "#"* | "$name") ;;
      @*) expand "$line" ;;
      *) echo "$line" ;;
    esac
  done < <(systemd-analyze syscall-filter --no-pager "$name")
}
# The unit's lines in order: the first allow-list starts from nothing, a
# later one adds, a "~" list takes away.
: >"$work/allowed"
while IFS= read -r value; do
  deny=
  case $value in "~"*) deny=1; value=${value#\~} ;; esac
  : >"$work/list"
  for item in $value; do
    case $item in
      @*) expanded=(); expand "$item" >>"$work/list" ;;
      *) echo "$item" >>"$work/list" ;;
    esac
  done
  sort -u "$work/list" -o "$work/list"
  if [ -n "$deny" ]; then
    comm -23 "$work/allowed" "$work/list" >"$work/next"
  else
    sort -u "$work/allowed" "$work/list" >"$work/next"
  fi
  mv "$work/next" "$work/allowed"
done < <(sed -n 's/^SystemCallFilter=//p' "$service")
[ -s "$work/allowed" ] || fail "the service has no SystemCallFilter="
grep -qx write "$work/allowed" || fail "the resolved filter does not even allow write: $(wc -l <"$work/allowed") calls"

# A container may refuse ptrace: the runs cannot be traced there, and the
# test is skipped once what it could check has passed.
if ! strace -qq -o /dev/null true 2>/dev/null; then
  [ "$failures" -eq 0 ] || exit 1
  echo "SKIP: verified, exposure $exposure; strace cannot trace here (ptrace is refused), so the runs are not checked"
  exit 77
fi

# traced NAME COMMAND...: runs COMMAND under strace; its system calls are
# added to calls.NAME.
traced() {
  local name=$1; shift
  strace -f -qq -o "$work/trace.$name" -- "$@"
}
calls_of() {
  sed -n -E 's/^[0-9]+ +(<\.\.\. )?([a-z0-9_]+)[( ].*/\2/p' "$work/trace.$1" | sort -u
}

board=$work/board
mkdir -p "$board"
today=$(date +%m/%d/%y)
printf 'ACTIVITY.LOG\r\nUNIT TEST BBS\r\n' >"$board/dayroll.cfg"
printf '10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps %s\r\n' "$today" >"$board/ACTIVITY.LOG"
environment=$(sed -n 's/^Environment=BULLETIN=//p' "$service")
[ -n "$environment" ] || fail "no Environment=BULLETIN= default"
# The unit's own command, ${BULLETIN} and %f filled in as systemd does.
command_of() {
  sed -n "s/^$1=//p" "$service" | sed -e "s#\${BULLETIN}#$environment#g" -e "s#%f#$board#g" \
    -e "s#^/usr/bin/dayroll-nightly #$nightly #"
}
start=$(command_of ExecStart)
[ -n "$start" ] || fail "no ExecStart="

# A complete night; the files readable by others under the unit's UMask=.
umask_value=$(sed -n 's/^UMask=//p' "$service")
[ -n "$umask_value" ] || fail "no UMask="
status=0
# shellcheck disable=SC2086  # the unit's command line, split as systemd splits it
(cd "$board" && umask "$umask_value" && traced run $start >"$work/run.out" 2>&1) || status=$?
[ "$status" -eq 0 ] || { cat "$work/run.out"; fail "the unit's ExecStart: exit $status"; }
(cd "$board" && "$dayroll" "$work/expected.BBS" >/dev/null) || fail "dayroll on the board by itself"
cmp -s "$work/expected.BBS" "$board/$environment" || fail "$environment is not the bulletin dayroll writes"
for f in "$environment" "$environment.lock" calls.dat; do
  mode=$(stat -c %a "$board/$f" 2>/dev/null || echo none)
  case $mode in ?[4567][4567]) ;; *) fail "$f has mode $mode under UMask=$umask_value: the BBS's user cannot read it" ;; esac
done

# A failed night: the log is missing, the run fails, and the bulletin
# callers see is the last good one (systemd runs ExecStartPost= only after
# a success: the exit code is what decides it).
cp "$board/$environment" "$work/last-good"
mv "$board/ACTIVITY.LOG" "$board/ACTIVITY.OLD"
status=0
# shellcheck disable=SC2086
(cd "$board" && traced missing $start >"$work/missing.out" 2>&1) || status=$?
[ "$status" -eq 4 ] || fail "a night without its log: exit $status, not 4 (dayroll failed)"
cmp -s "$board/$environment" "$work/last-good" || fail "a failed run changed $environment"
mv "$board/ACTIVITY.OLD" "$board/ACTIVITY.LOG"

# A night stopped by the unit's timeout while its dayroll waits for another
# run on the same file (one started by hand on the new name): SIGTERM to
# every process, as systemd sends it, and the signal path's calls.
# The holder is the sleep itself (exec), with the locked file open: killing
# it frees the lock, and nothing is left holding ctest's output open.
(exec 9>>"$board/$environment.new" && flock 9 && exec sleep 60) </dev/null >/dev/null 2>&1 &
holder=$!
for _ in $(seq 100); do
  flock -n "$board/$environment.new" true 2>/dev/null || break
  sleep 0.05
done
# shellcheck disable=SC2086
(cd "$board" && exec strace -f -qq -o "$work/trace.term" -- $start >"$work/term.out" 2>&1) &
tracer=$!
for _ in $(seq 200); do
  grep -q 'Waiting for the other run' "$work/term.out" 2>/dev/null && break
  sleep 0.05
done
grep -q 'Waiting for the other run' "$work/term.out" || fail "the second run never waited: $(cat "$work/term.out")"
sed -n -E 's/^([0-9]+) +execve\(.*/\1/p' "$work/trace.term" | sort -u | while read -r pid; do
  kill -TERM "$pid" 2>/dev/null || true
done
status=0
wait "$tracer" || status=$?
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
holder=
[ "$status" -eq 143 ] || fail "the waiting night after SIGTERM: exit $status, not 143"
[ ! -e "$board/$environment.new" ] || fail "the night stopped by SIGTERM left $environment.new"
cmp -s "$board/$environment" "$work/last-good" || fail "the night stopped by SIGTERM changed $environment"

for name in run missing term; do
  calls_of "$name" | comm -23 - "$work/allowed" >"$work/refused.$name"
  [ ! -s "$work/refused.$name" ] || fail "the filter refuses what the $name path calls: $(tr '\n' ' ' <"$work/refused.$name")"
done

# ProtectSystem=strict with ReadWritePaths=%f: every file a run opens to
# write is in the board's directory (named relative to it, as the unit's
# WorkingDirectory=%f has it, or absolute under it).
for name in run missing term; do
  sed -n -E 's/^[0-9]+ +open(at)?\((AT_FDCWD, )?"([^"]*)", [^)]*(O_WRONLY|O_RDWR|O_CREAT).*/\3/p' "$work/trace.$name" |
    while read -r path; do
      case $path in
        /dev/null | "$board"/*) ;;
        /* | ../* | */../* | ..) echo "$path" ;;
      esac
    done >"$work/outside.$name"
  [ ! -s "$work/outside.$name" ] || fail "the $name path writes outside the board: $(tr '\n' ' ' <"$work/outside.$name")"
done

passed "units: verified, exposure$exposures, every system call of the traced nights allowed"

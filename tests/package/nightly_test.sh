#!/usr/bin/env bash
# The nightly recipe, dayroll-nightly: at every moment the bulletin's name
# holds last night's complete bulletin or tonight's, and a failed night
# leaves last night's byte for byte.
#   nightly_test.sh NIGHTLY DAYROLL GENLOG
# NIGHTLY is run as "NIGHTLY BOARD_DIR BULLETIN" with DAYROLL beside it, so
# any recipe of that shape can be tried (an old one fails the overlap and
# the half-full disk).
#
# Two nights overlap for certain, not by luck: the log is a FIFO, so the
# first night's dayroll waits, half its log read, until the test writes the
# rest, and the second night is started and seen waiting on a lock
# (/proc/locks lists the waiter) before that.
# The disk and folder faults need mounts: as root, the test runs in a mount
# namespace of its own (unshare -m), where they vanish with it; anyone else
# cannot make them, and the test is skipped.
set -euo pipefail
if [ "${1:-}" != --in-namespace ]; then
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: the full disk and the refused rename need root's mounts"; exit 77; }
  unshare -m --propagation private true 2>/dev/null ||
    { echo "SKIP: root cannot make a mount namespace here (unshare -m)"; exit 77; }
  exec unshare -m --propagation private bash "$0" --in-namespace "$@"
fi
shift
nightly_given=$1
dayroll=$2
genlog=$3
. "$(dirname "$0")/common.sh"
require_tools flock

package_work nightly
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  umount -R "$work/board" 2>/dev/null || true
  remove_work
}
trap cleanup EXIT

mkdir -p "$work/bin"
ln -s "$dayroll" "$work/bin/dayroll"
ln -s "$nightly_given" "$work/bin/dayroll-nightly"
nightly=$work/bin/dayroll-nightly
today=$(date +%m/%d/%y)

# Two nights' logs of a big board, and what dayroll alone writes for each.
"$genlog" --size 0 --today "$today" --today-calls 30000 --seed 1 "$work/first.log" 2>/dev/null
"$genlog" --size 0 --today "$today" --today-calls 40000 --seed 2 "$work/second.log" 2>/dev/null
reference() {
  mkdir -p "$work/ref"
  printf 'ACTIVITY.LOG\r\nNIGHTLY TEST BBS\r\n' >"$work/ref/dayroll.cfg"
  cp "$1" "$work/ref/ACTIVITY.LOG"
  (cd "$work/ref" && "$dayroll" "$2" >/dev/null) || fail "dayroll on $1 by itself"
}
reference "$work/first.log" "$work/first.BBS"
reference "$work/second.log" "$work/second.BBS"
printf '@CLS@LAST NIGHT@00@\r\n@PAUSE@\r\n' >"$work/last.BBS"

# new_board [LOG]: a board with last night's bulletin; its log LOG (a
# file's path to link to), or a FIFO.
board=$work/board
new_board() {
  umount -R "$board" 2>/dev/null || true
  rm -rf "$board"
  mkdir -p "$board"
  new_board_files "${1:-}"
}
new_board_files() {
  printf 'ACTIVITY.LOG\r\nNIGHTLY TEST BBS\r\n' >"$board/dayroll.cfg"
  if [ -n "${1:-}" ]; then ln -s "$1" "$board/ACTIVITY.LOG"; else mkfifo "$board/ACTIVITY.LOG"; fi
  cp "$work/last.BBS" "$board/B.BBS"
}

# --- Two nights overlap while a reader samples the bulletin.
new_board
sum_of() { cksum <"$1"; }
declare -A known=(["$(sum_of "$work/last.BBS")"]=last ["$(sum_of "$work/first.BBS")"]=first
  ["$(sum_of "$work/second.BBS")"]=second)
(
  while [ ! -e "$work/stop" ]; do
    cksum <"$board/B.BBS" 2>/dev/null || echo missing
    sleep 0.003
  done
) >"$work/samples" &
reader=$!
pids+=("$reader")
# How many waits there are for a lock on a file of the board: /proc/locks
# lists each waiter under the lock it waits for, "->", with the file's inode.
waiting() {
  local inodes
  inodes=$(stat -c %i "$board"/* | paste -sd '|')
  grep -- '->' /proc/locks | grep -cE ":($inodes) " || true
}
"$nightly" "$board" B.BBS >"$work/first.out" 2>&1 &
first=$!
pids+=("$first")
# Read and write: the opening never waits for the other end, should the
# night fail before it opens its log.
exec 7<>"$board/ACTIVITY.LOG"
half=$(($(wc -c <"$work/first.log") / 2))
head -c "$half" "$work/first.log" >&7
# Not holding the log's writing end, which would keep the first night's
# log from ending.
"$nightly" "$board" B.BBS >"$work/second.out" 2>&1 7>&- &
second=$!
pids+=("$second")
for _ in $(seq 400); do
  [ "$(waiting)" -gt 0 ] && break
  sleep 0.025
done
[ "$(waiting)" -gt 0 ] || fail "the second night never waited on a lock"
tail -c +"$((half + 1))" "$work/first.log" >&7
exec 7>&-
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the first night: exit $status: $(cat "$work/first.out")"
# The second night's log, once its dayroll opens the FIFO (not for ever,
# should it never come to that).
# shellcheck disable=SC2016  # the inner shell expands them
timeout 60 sh -c 'cat "$1" >"$2"' sh "$work/second.log" "$board/ACTIVITY.LOG" ||
  fail "the second night never read its log: $(cat "$work/second.out")"
status=0
wait "$second" || status=$?
[ "$status" -eq 0 ] || fail "the second night: exit $status: $(cat "$work/second.out")"
touch "$work/stop"
wait "$reader" || true
cmp -s "$board/B.BBS" "$work/second.BBS" || fail "after both nights B.BBS is not the second night's bulletin"
samples=$(wc -l <"$work/samples")
seen=$(sort -u "$work/samples" | while read -r sum; do echo "${known[$sum]:-other($sum)}"; done | sort | tr '\n' ' ')
case $seen in
  *other* | *missing*) fail "the reader saw another bulletin than last night's or a whole one of tonight ($samples samples): $seen" ;;
esac
[ "$samples" -ge 20 ] || fail "the reader took only $samples samples"
[ ! -e "$board/B.BBS.new" ] || fail "the new name is left after a good night"

# --- A night that hangs: the next one gives up after its wait, untouched.
# Started now, checked at the end: the wait is a minute.
hung=$work/hung
mkdir -p "$hung"
cp "$work/last.BBS" "$hung/B.BBS"
(exec 9>>"$hung/B.BBS.lock" && flock 9 && exec sleep 300) </dev/null >/dev/null 2>&1 &
holder=$!
pids+=("$holder")
for _ in $(seq 100); do
  flock -n "$hung/B.BBS.lock" true 2>/dev/null || break
  sleep 0.05
done
"$nightly" "$hung" B.BBS >"$work/hung.out" 2>"$work/hung.err" &
late=$!
pids+=("$late")

# --- Arguments a night cannot run with: nothing is made.
mkdir -p "$work/args/B.BBS"
# case|arguments|message
while IFS='|' read -r name args message; do
  got=0
  # shellcheck disable=SC2086  # the words are the arguments
  (cd "$work/args" && "$nightly" $args) >/dev/null 2>"$work/err" || got=$?
  [ "$got" -eq 2 ] || fail "$name: exit $got, not 2"
  grep -qx "$message" "$work/err" || fail "$name: said '$(cat "$work/err")', not '$message'"
done <<EOF2
no arguments||Usage: dayroll-nightly BOARD_DIR BULLETIN
one argument|.|Usage: dayroll-nightly BOARD_DIR BULLETIN
no such board|$work/none B.BBS|dayroll-nightly: $work/none: no such folder
the bulletin a folder|. B.BBS|dayroll-nightly: B.BBS: not a regular file
no folder for the bulletin|. NONE/B.BBS|dayroll-nightly: NONE/B.BBS: its folder NONE does not exist
EOF2
[ "$(find "$work/args" | wc -l)" -eq 2 ] || fail "a night with wrong arguments made $(find "$work/args")"

# --- A bulletin that is one of dayroll's inputs, by name or through a link:
# refused, and the input kept byte for byte (a rename would have put the
# bulletin in its place).
# case|bulletin (a name, or NAME->TARGET for a link)|the input named
while IFS='|' read -r name spec input; do
  new_board "$work/first.log"
  rm "$board/ACTIVITY.LOG"
  cp "$work/first.log" "$board/ACTIVITY.LOG"
  : >"$board/calls.dat"
  cp "$board/ACTIVITY.LOG" "$work/log.before"
  cp "$board/dayroll.cfg" "$work/cfg.before"
  bulletin=${spec%%->*}
  [ "$bulletin" = "$spec" ] || ln -sf "${spec#*->}" "$board/$bulletin"
  got=0
  "$nightly" "$board" "$bulletin" >/dev/null 2>"$work/err" || got=$?
  [ "$got" -eq 2 ] || fail "$name: exit $got, not 2: $(cat "$work/err")"
  grep -q "it is $input, which dayroll reads or makes; the bulletin was left as it was\$" "$work/err" ||
    fail "$name: said '$(cat "$work/err")'"
  cmp -s "$board/ACTIVITY.LOG" "$work/log.before" || fail "$name: the activity log changed"
  cmp -s "$board/dayroll.cfg" "$work/cfg.before" || fail "$name: dayroll.cfg changed"
  [ ! -s "$board/calls.dat" ] || fail "$name: calls.dat holds $(wc -c <"$board/calls.dat") bytes"
done <<EOF2
the activity log|ACTIVITY.LOG|ACTIVITY.LOG
dayroll.cfg|dayroll.cfg|dayroll.cfg
calls.dat|calls.dat|calls.dat
a link to the log|B.BBS->ACTIVITY.LOG|ACTIVITY.LOG
EOF2

# --- A link left at the new name, symbolic or hard, is neither written
# through nor put in the bulletin's place.
for kind in -s ""; do
  new_board "$work/first.log"
  printf 'precious\n' >"$board/victim"
  # shellcheck disable=SC2086  # no option for a hard link
  ln $kind "$board/victim" "$board/B.BBS.new"
  "$nightly" "$board" B.BBS >"$work/out" 2>&1 || fail "a night over a link ($kind) at the new name: $(cat "$work/out")"
  [ "$(cat "$board/victim")" = precious ] || fail "a link ($kind) at the new name was written through"
  [ ! -L "$board/B.BBS" ] || fail "a link ($kind) at the new name became the bulletin"
  cmp -s "$board/B.BBS" "$work/first.BBS" || fail "a night over a link ($kind) at the new name: B.BBS is not tonight's"
done

# --- Started by a relative path from its own folder: the dayroll beside it
# runs, never a file of that name in the board.
new_board "$work/first.log"
printf '#!/bin/sh\necho the board s own dayroll ran >&2\nexit 9\n' >"$board/dayroll"
chmod +x "$board/dayroll"
got=0
(cd "$work/bin" && ./dayroll-nightly "$board" B.BBS) >"$work/out" 2>&1 || got=$?
[ "$got" -eq 0 ] || fail "started by a relative path: exit $got: $(cat "$work/out")"
cmp -s "$board/B.BBS" "$work/first.BBS" || fail "started by a relative path: B.BBS is not tonight's"

# --- Failed nights: each leaves last night's bulletin byte for byte, takes
# its new name away and says which step failed; a disk with room for one
# bulletin is not a failure at all.
kib() { echo $((($(wc -c <"$1") + 1023) / 1024)); }
# on_disk KIB: the board on a file system of that size (its log outside).
on_disk() {
  mount -t tmpfs -o "size=${1}k" tmpfs "$board" && new_board_files "$work/first.log"
}
read_only_folder() { mount --bind "$board" "$board" && mount -o remount,bind,ro "$board" "$board"; }
# A file mounted on the bulletin's name: rename(2) over it is refused.
held_name() { cp "$board/B.BBS" "$work/held" && mount --bind "$work/held" "$board/B.BBS"; }
release_name() { umount "$board/B.BBS"; }
one=$(kib "$work/first.BBS")
# case|log|set-up|after the night|exit|step named
while IFS='|' read -r name log setup after status step; do
  new_board "$work/$log"
  if [ -n "$setup" ] && ! $setup; then
    fail "$name: setting up ($setup)"
    continue
  fi
  got=0
  "$nightly" "$board" B.BBS >"$work/out" 2>"$work/err" || got=$?
  [ -z "$after" ] || $after
  [ "$got" -eq "$status" ] || fail "$name: exit $got, not $status: $(cat "$work/err")"
  if [ "$status" -eq 0 ]; then
    cmp -s "$board/B.BBS" "$work/first.BBS" || fail "$name: B.BBS is not tonight's bulletin"
    [ ! -s "$work/err" ] || fail "$name: $(cat "$work/err")"
  else
    cmp -s "$board/B.BBS" "$work/last.BBS" || fail "$name: B.BBS is not last night's bulletin ($(wc -c <"$board/B.BBS") bytes)"
    grep -q "^dayroll-nightly: $step" "$work/err" || fail "$name: the step is not named '$step': $(cat "$work/err")"
    grep -q 'the bulletin was left as it was$' "$work/err" || fail "$name: does not say the bulletin was kept: $(cat "$work/err")"
  fi
  [ ! -e "$board/B.BBS.new" ] || fail "$name: B.BBS.new left behind"
done <<EOF2
no log|none.log|||4|dayroll failed (exit 1)
the folder read-only|first.log|read_only_folder||3|cannot open the lock
the rename refused|first.log|held_name|release_name|6|cannot rename B.BBS.new to B.BBS
a full disk|first.log|on_disk $((one / 2))||4|dayroll failed (exit 1)
room for one bulletin only|first.log|on_disk $((one + one / 2 + 16))||0|
EOF2

# --- A bulletin's name that is a link: the file it names is replaced, the
# link stays.
new_board "$work/first.log"
mkdir "$board/DISPLAY"
mv "$board/B.BBS" "$board/DISPLAY/CALLERS.BBS"
ln -s DISPLAY/CALLERS.BBS "$board/B.BBS"
"$nightly" "$board" B.BBS >"$work/out" 2>&1 || fail "a night through a link: $(cat "$work/out")"
[ -L "$board/B.BBS" ] || fail "a night through a link replaced the link"
cmp -s "$board/DISPLAY/CALLERS.BBS" "$work/first.BBS" || fail "a night through a link: the file it names is not tonight's"

# --- Durability: the new file is synced before the rename, the folder after.
if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
  new_board "$work/first.log"
  # A sanitizer build's leak check refuses to run under ptrace: the untraced
  # nights above have it.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -qq -e trace=fsync,fdatasync,rename,renameat,renameat2 -o "$work/trace" \
    "$nightly" "$board" B.BBS >"$work/out" 2>&1 || fail "the traced night failed: $(cat "$work/out")"
  order=$(sed -n -E 's/^[0-9]+ +(fsync|fdatasync|rename|renameat|renameat2)\(.*/\1/p' "$work/trace" | tr '\n' ' ')
  case $order in
    *sync\ *rename*\ *sync\ ) ;;
    *) fail "not a sync, the rename and a sync, in that order: $order" ;;
  esac
else
  echo "note: strace cannot trace here: the order of sync and rename is not checked"
fi

status=0
wait "$late" || status=$?
[ "$status" -eq 3 ] || fail "the night after a hung one: exit $status, not 3: $(cat "$work/hung.err")"
grep -qx 'dayroll-nightly: another night still holds B.BBS.lock after 60 s; the bulletin was left as it was' "$work/hung.err" ||
  fail "the night after a hung one said: $(cat "$work/hung.err")"
cmp -s "$hung/B.BBS" "$work/last.BBS" || fail "the night after a hung one changed B.BBS"
[ ! -e "$hung/calls.dat" ] || fail "the night after a hung one ran dayroll"
kill "$holder" 2>/dev/null || true

# The references were made for the day the test began: past midnight a
# night writes the next day's bulletin, and nothing above could pass.
if [ "$(date +%m/%d/%y)" != "$today" ]; then
  echo "SKIP: midnight passed while the test ran; its bulletins are of two days"
  exit 77
fi
passed "nightly: $samples samples over two overlapping nights saw only $seen; every failed night kept the last bulletin"

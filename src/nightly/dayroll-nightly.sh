#!/bin/sh
# dayroll-nightly BOARD_DIR BULLETIN: tonight's bulletin for the board in
# BOARD_DIR, put in place of BULLETIN only once it is complete and on disk.
# Callers reading BULLETIN see last night's whole bulletin or tonight's,
# never a part of either, also after a power loss; any failure leaves it
# untouched and says which step failed, by message and exit code:
#   0 done   2 arguments (also: BULLETIN is one of dayroll's inputs)
#   3 the lock or the new name   4 dayroll   5 sync of the new file
#   6 rename   7 sync of the folder (the bulletin is tonight's already)
# 1 is left out on purpose: it is dayroll's own code, and never ours.
# See dayroll-nightly(1).

# How long a night waits for the one before: a run takes seconds, and one
# that is still going after this has hung; waiting longer would pass
# midnight, where "today" is another day.
lock_wait=60

say() {
  printf 'dayroll-nightly: %s\n' "$*" >&2
}
usage() {
  printf 'Usage: dayroll-nightly BOARD_DIR BULLETIN\n' >&2
  exit 2
}

[ $# -eq 2 ] || usage
board=$1
bulletin=$2
if [ -z "$board" ] || [ -z "$bulletin" ]; then usage; fi

# The dayroll installed beside this script, else the one on the PATH: cron's
# PATH has no /usr/local/bin.
# Made absolute before the cd below: a relative one would be looked up in
# the board's folder, where any file named dayroll would be run.
here=$(cd -- "$(dirname -- "$0")" && pwd)
dayroll=dayroll
[ -x "$here/dayroll" ] && dayroll=$here/dayroll

cd -- "$board" 2>/dev/null || { say "$board: no such folder"; exit 2; }
# A link is followed to the file it names, so that file is the one replaced
# (as a copy over it would write it), not the link.
if [ -L "$bulletin" ]; then
  target=$(readlink -f -- "$bulletin") || { say "$bulletin: a link to nowhere"; exit 2; }
  bulletin=$target
fi
if [ -e "$bulletin" ] && [ ! -f "$bulletin" ]; then
  say "$bulletin: not a regular file"
  exit 2
fi
# dayroll refuses to write over its own inputs; the rename must not put
# tonight's bulletin in their place either. The log is dayroll.cfg's first
# line, as dayroll reads it: up to the CR, at most 14 characters. Asked
# again before the rename: dayroll makes calls.dat during the night.
log=$(head -n 1 dayroll.cfg 2>/dev/null | tr -d '\r' | cut -c 1-14)
is_input() {
  for input in dayroll.cfg calls.dat ${log:+"$log"}; do
    if [ "$bulletin" -ef "$input" ]; then
      say "$bulletin: it is $input, which dayroll reads or makes; the bulletin was left as it was"
      return 0
    fi
  done
  return 1
}
if is_input; then exit 2; fi
folder=$(dirname -- "$bulletin")
[ -d "$folder" ] || { say "$bulletin: its folder $folder does not exist"; exit 2; }
# Beside the bulletin: a rename never leaves its file system.
new=$bulletin.new
lock=$bulletin.lock

# One lock for the whole night: the run, the sync and the rename. Held on
# descriptor 9, which dayroll inherits, so a night whose script was killed
# still holds it until its dayroll ends too.
# command: a failed redirection of exec ends the script here, with our line.
if ! command exec 9>>"$lock"; then
  say "cannot open the lock $lock; the bulletin was left as it was"
  exit 3
fi
status=0
error=$(flock -w "$lock_wait" -E 75 9 2>&1) || status=$?
if [ "$status" -eq 75 ]; then
  say "another night still holds $lock after $lock_wait s; the bulletin was left as it was"
  exit 3
elif [ "$status" -ne 0 ]; then
  say "cannot lock $lock: ${error##*: }; the bulletin was left as it was"
  exit 3
fi

# From here on the new name is this night's alone: a failed night takes it
# away, so no half bulletin stays to fill the disk or be taken for one.
trap 'rm -f -- "$new"' EXIT
for signal in TERM:143 HUP:129 INT:130; do
  # shellcheck disable=SC2064  # the name and code are fixed here, on purpose
  trap "say 'stopped by SIG${signal%:*}; the bulletin was left as it was'; exit ${signal#*:}" "${signal%:*}"
done

# A link at the new name (a symbolic one, or another name of a file's)
# would have dayroll write through it into another file, and the rename put
# it in the bulletin's place: it goes. A plain file of its own stays for
# dayroll, which empties it under its own lock (and waits for a run started
# on it by hand).
if [ -L "$new" ] || { [ -e "$new" ] && { [ ! -f "$new" ] || [ -n "$(find "$new" -prune -links +1)" ]; }; }; then
  if ! error=$(rm -f -- "$new" 2>&1) || [ -e "$new" ] || [ -L "$new" ]; then
    say "cannot clear the new name $new: ${error##*: }; the bulletin was left as it was"
    exit 3
  fi
fi
status=0
"$dayroll" "$new" || status=$?
if [ "$status" -ne 0 ]; then
  say "dayroll failed (exit $status); the bulletin was left as it was"
  exit 4
fi
# The new file's bytes on disk before its name points at them: otherwise a
# power loss right after the rename can leave the name on an empty file.
if ! error=$(sync -- "$new" 2>&1); then
  say "cannot sync $new: ${error##*: }; the bulletin was left as it was"
  exit 5
fi
if is_input; then exit 2; fi
# rename(2): the name moves from one whole file to the other at once.
# -T: never into a folder of that name.
if ! error=$(mv -fT -- "$new" "$bulletin" 2>&1); then
  say "cannot rename $new to $bulletin: ${error##*: }; the bulletin was left as it was"
  exit 6
fi
trap - TERM HUP INT
# The rename itself on disk.
if ! error=$(sync -- "$folder" 2>&1); then
  say "cannot sync the folder $folder: ${error##*: }; $bulletin is tonight's bulletin, but a power loss may yet bring back last night's"
  exit 7
fi
printf 'dayroll-nightly: %s is tonight'\''s bulletin\n' "$bulletin"

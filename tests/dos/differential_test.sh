#!/usr/bin/env bash
# DAYROLL.COM against the Linux binary, board by board: a table of boards
# (each the case it names) and a round of seeded random logs. Both builds
# run every board on 03/02/93; the bulletin, calls.dat and the exit code
# (ERRORLEVEL on DOS) must be the same, else the board is named with what
# differs and where. The DOS side runs many boards in one DOSBox session (a
# batch file goes through the board folders and records each ERRORLEVEL in
# its folder), and the clock runs $DAYROLL_DIFF_RATE times fast on both
# sides (faketime's rate), which shortens the title's 1.5 s wait and
# nothing else: the date stays, and the bulletin holds no time. Run as
# root, both builds run as user 65534 (setpriv), for whom a file of mode
# 0444 is truly read-only, in a work folder of their own under /tmp when
# that user cannot reach WORK_DIR. DOS runs where $DOS_EMULATOR and
# $DOS_DISK say (run_dos.sh); on a FAT image, a file of mode 0444 has
# DOS's read-only attribute instead. Exit 77 (skipped) when a tool is
# missing. The random boards come from the benchmark's log generator
# (bench/genlog.cpp, --boards), built by the build as dayroll_test_genlog.
#
#   differential_test.sh LINUX_DAYROLL GENLOG [WORK_DIR]
#
# Environment: DAYROLL_DIFF_SEED (the random round's seed, default 1993),
# DAYROLL_DIFF_BOARDS (how many random boards, default 300),
# DAYROLL_DIFF_SESSIONS (DOSBox sessions side by side, default 2),
# DAYROLL_DIFF_RATE (the clock's speed, default 20; 1: real time).
set -euo pipefail
. "$(dirname "$0")/common.sh"
dos_test_args 'LINUX_DAYROLL GENLOG [WORK_DIR]' "$@"
genlog=$2
seed=${DAYROLL_DIFF_SEED:-1993}
random_boards=${DAYROLL_DIFF_BOARDS:-300}
sessions=${DAYROLL_DIFF_SESSIONS:-2}
rate=${DAYROLL_DIFF_RATE:-20}
session_limit=${DOSBOX_TIMEOUT:-150}
# QEMU emulates every instruction (no KVM here): about a second a board, so
# FreeDOS gets fewer random boards, in more sessions, each with the time a
# machine of 2 cores needs for it.
if [ "${DOS_EMULATOR:-dosbox}" = freedos ]; then
  random_boards=${DAYROLL_DIFF_BOARDS:-100}
  sessions=${DAYROLL_DIFF_SESSIONS:-4}
  session_limit=${DOSBOX_TIMEOUT:-400}
fi

tools=(libfaketime)  # the Linux runs' clock too
[ "$(id -u)" -eq 0 ] && tools+=(setpriv)
need_emulator_tools "${tools[@]}"
preload=$(faketime_library)

# The read-only boards run both builds as another user.
as_other_user

[ -n "$made_work" ] || rm -rf "$work/build" "$work/boards" "$work/linux" "$work"/dos[0-9]*
chmod 755 "$work"
reachable_work differential
start=$SECONDS

build_dos "$work"
cp "$linux" "$work/dayroll-linux"
linux=$work/dayroll-linux
if [ ${#as_user[@]} -gt 0 ] && ! "${as_user[@]}" test -x "$linux"; then
  echo "error: user 65534 cannot reach $linux" >&2
  exit 1
fi
at="1993-03-02 10:15:00"
clock="$at"
[ "$rate" != 1 ] && clock="$at x$rate"

# ---- The boards ---------------------------------------------------------
# Each board is a folder in $boards (a DOS name) and its command tail in
# $boards/NAME.args, in DOS's form (the Linux side gets / for \); the
# exit code it must end with, in NAME.expect (no pair of runs that both
# crash passes).
boards=$work/boards
mkdir -p "$boards"
table_board() {  # table_board NAME EXPECTED_CODE ARGS: an empty board folder
  mkdir "$boards/$1"
  printf '%s' "$3" >"$boards/$1.args"
  echo "$2" >"$boards/$1.expect"
}
config() { printf '%s\r\n%s\r\n' "$2" "${3:-THE DIFFERENTIAL BOARD}" >"$boards/$1/dayroll.cfg"; }

# No line of today among three days.
table_board EMPTYDAY 0 BULL.BBS
config EMPTYDAY ACTIVITY.LOG
for day in 02/27 02/28 03/01; do
  printf '08:1%s SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps %s/93\n09:00 Logoff: SUSAN KLEIN, 29 minutes\n' \
    "${day: -1}" "$day"
done | crlf >"$boards/EMPTYDAY/ACTIVITY.LOG"

# Several days, today's callers among them (the first row without "[n]",
# and a dated line of today that is no caller); yesterday after today too.
table_board SEVDAYS 0 BULL.BBS
config SEVDAYS ACTIVITY.LOG
example_log | tr -d '\r' |
  { cat; echo '19:02 NED NOBRACKET - ERIE, PA at 1200 bps 03/02/93';
    echo '20:00 PAUL ANDERS [31] - MILLBROOK, OH at 2400 bps 03/01/93'; } |
  sed '1i07:00 EARLY BIRD - AUGUSTA, ME at 300 bps 03/02/93' | crlf >"$boards/SEVDAYS/ACTIVITY.LOG"

# LF-only line ends: the whole log is one line, cut at 132.
table_board LFONLY 0 BULL.BBS
config LFONLY ACTIVITY.LOG
example_log | tr -d '\r' >"$boards/LFONLY/ACTIVITY.LOG"

# A Ctrl-Z inside a caller line of today ends the text there.
table_board CTRLZ 0 BULL.BBS
config CTRLZ ACTIVITY.LOG
printf '08:12 SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps 03/02/93\r\n09:55 TOM BRADY [7] - OAK\x1a PARK, IL at 9600 bps 03/02/93\r\n13:47 JOE NEWCOMER [52] - NEW CALLER at 2400 bps 03/02/93\r\n' \
  >"$boards/CTRLZ/ACTIVITY.LOG"

# Past 132 characters: a date beyond column 132 is not read; a caller line
# of today longer than 132 is cut; a date across column 132.
table_board LONG 0 BULL.BBS
config LONG ACTIVITY.LOG
pad=$(printf '%*s' 140 '' | tr ' ' '=')
{
  echo "08:00 BEYOND [1] - $pad at 2400 bps 03/02/93"
  echo "08:12 SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps 03/02/93 ${pad}${pad}"
  echo "09:00 ACROSS [2] - ${pad:0:93} at 2400 bps 03/02/93"
  echo "10:00 INSIDE [3] - ${pad:0:90} at 2400 bps 03/02/93"
} | crlf >"$boards/LONG/ACTIVITY.LOG"

# 1,000 callers of today: the count grows to four digits, and the log is
# several times the DOS read buffer.
table_board ROWS1000 0 BULL.BBS
config ROWS1000 ACTIVITY.LOG
callers 1000 >"$boards/ROWS1000/ACTIVITY.LOG"

# The edge of DOS's first read of the log (Linux reads far more at once):
# a CR ends the read and its LF begins the next; today's date across the
# edge; a caller line of today whose CR ends the read.
edge=$(sed -n 's/.*kDosLogReadBufferSize = \([0-9]*\);.*/\1/p' "$root/src/platform/dos/dos_calls.h")
caller='09:55 TOM BRADY [7] - OAK PARK, IL at 9600 bps '
for kind in CRLF DATE CR; do
  table_board "EDGE$kind" 0 BULL.BBS
  config "EDGE$kind" ACTIVITY.LOG
  text=
  for ((i = 0; ${#text} < edge - 200; i++)); do
    printf -v line '%02d:%02d Read message area %d\r\n' $((i % 24)) $((i % 60)) $((i % 9))
    text+=$line
  done
  case $kind in
    CRLF) fill=$((edge - ${#text} - 7)); tail="10:00 $(printf '%*s' "$fill" '' | tr ' ' x)"$'\r\n' ;;
    DATE) fill=$((edge - ${#text} - ${#caller} - 12)); tail="09:00 $(printf '%*s' "$fill" '' | tr ' ' y)"$'\r\n'"${caller}03/02/93"$'\r\n' ;;
    CR) fill=$((edge - ${#text} - ${#caller} - 17)); tail="09:00 $(printf '%*s' "$fill" '' | tr ' ' z)"$'\r\n'"${caller}03/02/93"$'\r\n' ;;
  esac
  printf '%s%s%s03/02/93\r\n' "$text" "$tail" "$caller" >"$boards/EDGE$kind/ACTIVITY.LOG"
done

# No dayroll.cfg.
table_board NOCFG 1 BULL.BBS

# The log path cut to 14: C:\BBS\WILDCAT, a folder on both, with the
# whole path readable beside it (made with the sides below).
table_board CUT14 1 BULL.BBS
config CUT14 'C:\BBS\WILDCAT\ACTIVITY.LOG'

# No argument.
table_board NOARG 1 ''
config NOARG ACTIVITY.LOG
cp "$boards/SEVDAYS/ACTIVITY.LOG" "$boards/NOARG/"

# The bulletin in a folder that does not exist.
table_board NODIR 1 'NODIR\BULL.BBS'
config NODIR ACTIVITY.LOG
cp "$boards/SEVDAYS/ACTIVITY.LOG" "$boards/NODIR/"

# The log named CON: a device, not a file, on DOS (it would wait on the
# keyboard, where a Ctrl-C does not reach dayroll); no file of that name on
# Linux. Not found on both.
table_board CONLOG 1 BULL.BBS
config CONLOG CON

# The bulletin is the log (here by a second spelling): refused before
# anything is written, the log kept.
table_board CLASH 1 '.\ACTIVITY.LOG'
config CLASH ACTIVITY.LOG
cp "$boards/SEVDAYS/ACTIVITY.LOG" "$boards/CLASH/"

# The bulletin is the log that is not there yet: refused once the bulletin
# is made, which leaves the log empty and the bulletin unwritten.
table_board NEWLOG 1 ACTIVITY.LOG
config NEWLOG ACTIVITY.LOG

# A read-only bulletin (mode 0444, both builds run as an unprivileged
# user): refused, and left as it was.
table_board RDONLY 1 BULL.BBS
config RDONLY ACTIVITY.LOG
cp "$boards/SEVDAYS/ACTIVITY.LOG" "$boards/RDONLY/"
printf 'YESTERDAY\x27S BULLETIN\r\n' >"$boards/RDONLY/BULL.BBS"
chmod 444 "$boards/RDONLY/BULL.BBS"

# An old bulletin far longer than the new one, and an old calls.dat that
# is not empty: both replaced, never extended.
table_board OLDBULL 0 BULL.BBS
config OLDBULL ACTIVITY.LOG
cp "$boards/SEVDAYS/ACTIVITY.LOG" "$boards/OLDBULL/"
for ((i = 1; i <= 300; i++)); do
  printf '@6E@%02d:%02d @6A@AN OLD CALLER %-20d @6E@SOMEWHERE, ST %24s @6A@2400    @00@\r\n' $((i % 24)) $((i % 60)) "$i" ''
done >"$boards/OLDBULL/BULL.BBS"
printf 'OLD CALLS\r\n%.0s' {1..200} >"$boards/OLDBULL/calls.dat"

# A read-only calls.dat: not found on both, the bulletin's header written.
table_board RDCALLS 1 BULL.BBS
config RDCALLS ACTIVITY.LOG
cp "$boards/SEVDAYS/ACTIVITY.LOG" "$boards/RDCALLS/"
printf 'KEPT\r\n' >"$boards/RDCALLS/calls.dat"
chmod 444 "$boards/RDCALLS/calls.dat"

# The bulletin in one folder of the board and the log in another.
table_board SUBDIRS 0 'BULLS\TODAY.BBS'
mkdir "$boards/SUBDIRS/BULLS" "$boards/SUBDIRS/LOGS"
config SUBDIRS LOGS/WC.LOG  # DOS takes / for \ too
cp "$boards/SEVDAYS/ACTIVITY.LOG" "$boards/SUBDIRS/LOGS/WC.LOG"

table=$(cd "$boards" && printf '%s\n' */ | tr -d /)
if [ "$random_boards" -gt 0 ]; then
  "$genlog" --boards "$random_boards" --seed "$seed" "$boards"
fi
for dir in "$boards"/R[0-9][0-9][0-9]; do
  [ -d "$dir" ] || continue
  printf 'BULL.BBS' >"$dir.args"
  echo 0 >"$dir.expect"
done
mapfile -t names < <(cd "$boards" && printf '%s\n' */ | tr -d / | sort)

# ---- The Linux side -----------------------------------------------------
mkdir "$work/linux"
for name in "${names[@]}"; do cp -a "$boards/$name" "$work/linux/"; done
# On Linux the cut name is a folder of that name in the board, and the
# whole name a file there.
mkdir "$work/linux/CUT14/C:\\BBS\\WILDCAT"
cp "$boards/SEVDAYS/ACTIVITY.LOG" "$work/linux/CUT14/C:\\BBS\\WILDCAT\\ACTIVITY.LOG"
[ ${#as_user[@]} -gt 0 ] && chown -R 65534:65534 "$work/linux"
linux_run() {  # linux_run NAME: the exit code in linux/NAME.code
  local args
  # shellcheck disable=SC1003 # tr's '\\' is one backslash
  args=$(tr '\\' / <"$boards/$1.args")
  local code=0
  linux_at "$clock"
  # shellcheck disable=SC2086
  (cd "$work/linux/$1" && exec "${as_user[@]}" "${faked[@]}" "$linux" $args) \
    >"$work/linux/$1.out" 2>&1 </dev/null || code=$?
  echo "$code" >"$work/linux/$1.code"
}
(
  for name in "${names[@]}"; do
    linux_run "$name" &
    while [ "$(jobs -rp | wc -l)" -ge 8 ]; do wait -n || true; done
  done
  wait
) &
linux_side=$!

# ---- The DOS side -------------------------------------------------------
# Boards dealt round to the sessions. Each session's C: holds DAYROLL.COM,
# the boards, ALL.BAT that runs them, and EL.BAT that writes ERRORLEVEL to
# EXIT.TXT in the current folder: one IF per code (ascending, so 0 and 1
# come first), each handing over to a batch file of its own (a redirection
# on an IF line would make the file whether or not the IF holds).
for ((s = 0; s < sessions; s++)); do
  c=$work/dos$s
  mkdir -p "$c/EL" "$c/BBS/WILDCAT"  # for CUT14, in every session
  cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$c/"
  cp "$boards/SEVDAYS/ACTIVITY.LOG" "$c/BBS/WILDCAT/"
  for ((n = 0; n <= 255; n++)); do printf 'ECHO %d >EXIT.TXT\r\n' "$n" >"$c/EL/E$n.BAT"; done
  {
    for ((n = 1; n <= 255; n++)); do printf 'IF NOT ERRORLEVEL %d C:\\EL\\E%d.BAT\r\n' "$n" $((n - 1)); done
    printf 'C:\\EL\\E255.BAT\r\n'
  } >"$c/EL.BAT"
  : >"$c/ALL.BAT"
done
i=0
for name in "${names[@]}"; do
  c=$work/dos$((i % sessions))
  cp -a "$boards/$name" "$c/"
  printf 'CD \\%s\r\nC:\\DAYROLL.COM %s\r\nCALL C:\\EL.BAT\r\n' "$name" "$(cat "$boards/$name.args")" >>"$c/ALL.BAT"
  i=$((i + 1))
done
dos_pids=()
for ((s = 0; s < sessions; s++)); do
  printf 'CD \\\r\n' >>"$work/dos$s/ALL.BAT"
  [ -n "${DOSBOX_AS_USER:-}" ] && chown -R "$DOSBOX_AS_USER" "$work/dos$s"
  DOSBOX_TIMEOUT=$session_limit DOSBOX_RESULTS=$work/dos$s-results \
    "$here/run_dos.sh" "$work/dos$s" 'CALL ALL.BAT' "$clock" >"$work/dos$s-harness.log" 2>&1 &
  dos_pids+=($!)
done
dos_failed=0
for ((s = 0; s < sessions; s++)); do
  if ! wait "${dos_pids[$s]}"; then
    echo "FAIL DOSBox session $s: $(grep -v '^results in' "$work/dos$s-harness.log" | tail -n 1)"
    dos_failed=1
  fi
done
wait "$linux_side"
run_seconds=$((SECONDS - start))

# ---- The comparison -----------------------------------------------------
failures=0
fail() {  # fail NAME WHAT
  local name=$1 what=$2
  local from="table"
  [[ $name == R[0-9][0-9][0-9] ]] && from="random, seed $seed"
  echo "FAIL $name ($from): $what"
  failures=$((failures + 1))
}
# state FILE: what a file is, for the exit-code-free comparison of calls.dat.
state() { if [ -n "$1" ] && [ -f "$1" ]; then echo "$(stat -c %s "$1") bytes"; else echo missing; fi; }
# first_difference DOS LINUX: where two files part, with the bytes around.
first_difference() {
  local at
  at=$(cmp "$1" "$2" 2>&1 | sed -n 's/.* differ: byte \([0-9]*\),.*/\1/p' || true)
  if [ -z "$at" ]; then
    cmp "$1" "$2" 2>&1 | sed 's/^/      /' || true
    return
  fi
  echo "      first differing byte: $at (of $(stat -c %s "$1") on DOS, $(stat -c %s "$2") on Linux)"
  local from=$((at > 16 ? at - 16 : 1))
  echo "      DOS:   $(tail -c +"$from" "$1" | head -c 32 | od -An -c | tr -s ' \n' ' ')"
  echo "      Linux: $(tail -c +"$from" "$2" | head -c 32 | od -An -c | tr -s ' \n' ' ')"
}
checked=0
for ((i = 0; i < ${#names[@]}; i++)); do
  name=${names[$i]}
  dos=$work/dos$((i % sessions))/$name
  lin=$work/linux/$name
  expect=$(cat "$boards/$name.expect")
  dos_code=$(tr -dc 0-9 <"$dos/EXIT.TXT" 2>/dev/null || true)
  linux_code=$(cat "$lin.code")
  if [ -z "$dos_code" ]; then
    fail "$name" "no ERRORLEVEL recorded on DOS (the session did not get here)"
    continue
  fi
  checked=$((checked + 1))
  [ "$dos_code" = "$linux_code" ] || fail "$name" "exit code $dos_code on DOS, $linux_code on Linux"
  [ "$linux_code" = "$expect" ] || fail "$name" "exit code $linux_code, expected $expect (Linux output: $(tr '\n' ' ' <"$lin.out" | head -c 200))"
  # shellcheck disable=SC1003 # tr's '\\' is one backslash
  bulletin=$(cut -d' ' -f1 <"$boards/$name.args" | tr '\\' /)
  if [ -n "$bulletin" ]; then
    if [ -f "$dos/$bulletin" ] && [ -f "$lin/$bulletin" ]; then
      cmp -s "$dos/$bulletin" "$lin/$bulletin" ||
        { fail "$name" "the bulletins differ"; first_difference "$dos/$bulletin" "$lin/$bulletin"; }
    elif [ -f "$dos/$bulletin" ] || [ -f "$lin/$bulletin" ]; then
      fail "$name" "bulletin: $(state "$dos/$bulletin") on DOS, $(state "$lin/$bulletin") on Linux"
    fi
  fi
  # DOS's name, or the board's where it was there before (one file either way).
  dos_calls=$(state "$(find "$dos" -maxdepth 1 -iname calls.dat | head -n 1)")
  linux_calls=$(state "$lin/calls.dat")
  [ "$dos_calls" = "$linux_calls" ] || fail "$name" "calls.dat: $dos_calls on DOS, $linux_calls on Linux"
  [ "$linux_code" != 0 ] || [ "$linux_calls" = "0 bytes" ] || fail "$name" "calls.dat after exit 0: $linux_calls"
done

echo "$checked of ${#names[@]} boards compared ($(wc -w <<<"$table") from the table, $random_boards random, seed $seed); $sessions ${DOS_EMULATOR:-dosbox} session(s) on a ${DOS_DISK:-folder}, clock x$rate; runs took $run_seconds s"
if [ "$dos_failed" -ne 0 ] || [ "$failures" -gt 0 ]; then
  echo "$failures difference(s); the boards and runs are in $work"
  echo "rerun: DOS_EMULATOR=${DOS_EMULATOR:-dosbox} DOS_DISK=${DOS_DISK:-folder} DAYROLL_DIFF_SEED=$seed DAYROLL_DIFF_BOARDS=$random_boards $0 $1 $2 $work"
  exit 1
fi
echo "all boards the same on both builds"
[ -z "$made_work" ] || rm -rf "$work"

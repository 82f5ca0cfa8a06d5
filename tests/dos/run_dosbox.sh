#!/usr/bin/env bash
# Runs one DOS command in DOSBox, headless, and reports how it ended.
#
#   run_dosbox.sh BOARD_DIR COMMAND [FAKETIME]
#
# BOARD_DIR is mounted as C: and is the current directory when COMMAND runs
# (DOS sees it as it is: files the command writes land there). COMMAND may
# be several lines, run in turn (the exit code is the last one's); the
# harness's own tools are on D: (D:\BREAKIN.COM to break in on a run,
# D:\SETMODE.COM to start in another video mode). $DOSBOX_MACHINE picks
# the emulated PC (default svga_s3; hercules for a monochrome screen). FAKETIME
# ("1993-03-02 10:15:00") sets the clock DOS starts from; it runs on from
# there, N times fast with faketime's rate ("1993-03-02 10:15:00 x20"),
# DOSBox's timer and so the BIOS ticks with it. Afterwards, in
# $DOSBOX_RESULTS (default: a new temporary folder, named on stdout):
#   exitcode    COMMAND's exit code (ERRORLEVEL), a number
#   screen.bin  the text screen after COMMAND: 80 x 25 cells of glyph and
#               attribute, then the cursor's column and row (0-based), its
#               start and end lines (start bit 5: hidden), the video mode
#               and its columns; see scrdump.cpp
#   screen.txt  the 25 rows of glyphs as text, a CR-less line each
#   dosbox.log  what DOSBox itself said
# $DOSBOX_CYCLES sets DOSBox's cycles (default max: as fast as the host
# goes; "fixed 200000" for a CPU whose speed does not change with the load,
# as a benchmark wants).
# With $DOSBOX_AS_USER (UID:GID, when run as root), DOSBox runs as that user
# (setpriv), so the host refuses it what it refuses that user: a file of
# mode 0444 cannot be written. BOARD_DIR must then be that user's to write.
# The last line of stdout is the exit code. The run is killed after
# $DOSBOX_TIMEOUT seconds (default 60): DOSBox never ends if the program
# hangs. Exit status: 0 when the command ran to its end, else non-zero.
#
# Needs dosbox and faketime (apt-get install -y dosbox faketime), and
# SCRDUMP.COM from scripts/build-dos.sh --tools (in $DAYROLL_DOS_BUILD,
# default build-dos/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 BOARD_DIR COMMAND [FAKETIME]" >&2
  exit 2
fi
board=$(cd "$1" && pwd)
command=$2
faketime_at=${3:-}

if ! command -v dosbox >/dev/null; then
  echo "error: dosbox is not installed (apt-get install -y dosbox faketime)" >&2
  exit 3
fi
preload=
if [ -n "$faketime_at" ]; then
  for lib in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -f "$lib" ] && preload=$lib && break
  done
  if [ -z "$preload" ]; then
    echo "error: libfaketime is not installed (apt-get install -y dosbox faketime)" >&2
    exit 3
  fi
fi
scrdump=${DAYROLL_DOS_BUILD:-$root/build-dos}/SCRDUMP.COM
if [ ! -f "$scrdump" ]; then
  echo "error: $scrdump is missing (scripts/build-dos.sh --tools builds it)" >&2
  exit 3
fi

results=${DOSBOX_RESULTS:-}
if [ -z "$results" ]; then
  results=$(mktemp -d)
  echo "results in $results"
fi
mkdir -p "$results"
rm -f "$results/exitcode" "$results/screen.bin" "$results/screen.txt"

# D: holds the harness's own files, so the board sees only what COMMAND does.
tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT
cp "$scrdump" "$tools/SCRDUMP.COM"
for tool in BREAKIN SETMODE; do
  [ -f "$(dirname "$scrdump")/$tool.COM" ] && cp "$(dirname "$scrdump")/$tool.COM" "$tools/"
done

cat >"$tools/dosbox.conf" <<'CONF'
[sdl]
output=surface
fullscreen=false
autolock=false
waitonerror=false
priority=normal,normal
[dosbox]
machine=@MACHINE@
memsize=16
[render]
frameskip=10
[cpu]
core=auto
cputype=auto
cycles=@CYCLES@
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=false
ems=false
umb=false
keyboardlayout=none
[ipx]
ipx=false
CONF

sed -i "s/@MACHINE@/${DOSBOX_MACHINE:-svga_s3}/" "$tools/dosbox.conf"
sed -i "s/@CYCLES@/${DOSBOX_CYCLES:-max}/" "$tools/dosbox.conf"

# The exit code through IF ERRORLEVEL (true for that code or any higher),
# highest first; then the screen as COMMAND left it (ECHO OFF: the batch
# file itself puts nothing on it).
{
  printf '@ECHO OFF\r\n'
  printf 'C:\r\n'
  printf 'CD \\\r\n'
  printf '%s\n' "$command" | sed 's/$/\r/' 
  for ((n = 255; n >= 1; n--)); do printf 'IF ERRORLEVEL %d GOTO E%d\r\n' "$n" "$n"; done
  printf 'ECHO 0 >D:\\EXITCODE.TXT\r\n'
  printf 'GOTO DONE\r\n'
  for ((n = 255; n >= 1; n--)); do
    printf ':E%d\r\n' "$n"
    printf 'ECHO %d >D:\\EXITCODE.TXT\r\n' "$n"
    printf 'GOTO DONE\r\n'
  done
  printf ':DONE\r\n'
  printf 'D:\\SCRDUMP.COM D:\\SCREEN.BIN\r\n'
  printf 'EXIT\r\n'
} >"$tools/RUN.BAT"

run=(dosbox -conf "$tools/dosbox.conf" -noconsole
  -c "mount c \"$board\"" -c "mount d \"$tools\"" -c "call d:\\RUN.BAT" -c "exit")
env_vars=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
as_user=()
if [ -n "${DOSBOX_AS_USER:-}" ]; then
  chown -R "$DOSBOX_AS_USER" "$tools"
  as_user=(setpriv --reuid="${DOSBOX_AS_USER%%:*}" --regid="${DOSBOX_AS_USER##*:}" --clear-groups)
  env_vars+=(HOME="$tools")
fi
if [ -n "$faketime_at" ]; then
  case "$faketime_at" in @*) ;; *) faketime_at="@$faketime_at" ;; esac
  env_vars+=(LD_PRELOAD="$preload" FAKETIME="$faketime_at" FAKETIME_DONT_FAKE_MONOTONIC=1)
fi

status=0
(cd "$tools" && timeout -k 5 "${DOSBOX_TIMEOUT:-60}" "${as_user[@]}" env "${env_vars[@]}" "${run[@]}") \
  >"$results/dosbox.log" 2>&1 || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "error: DOSBox did not finish within ${DOSBOX_TIMEOUT:-60} s (the program hung?)" >&2
  exit 4
fi
if [ ! -f "$tools/EXITCODE.TXT" ]; then
  echo "error: the command's exit code never came back (DOSBox status $status; see $results/dosbox.log)" >&2
  exit 5
fi
tr -dc '0-9' <"$tools/EXITCODE.TXT" >"$results/exitcode"
if [ -f "$tools/SCREEN.BIN" ]; then
  cp "$tools/SCREEN.BIN" "$results/screen.bin"
  perl -e 'local $/; my $s = <STDIN>;
    for my $r (0 .. 24) { my $line = "";
      for my $c (0 .. 79) { $line .= substr($s, ($r * 80 + $c) * 2, 1) }
      $line =~ s/ +$//; print "$line\n" }' <"$results/screen.bin" >"$results/screen.txt"
fi
cat "$results/exitcode"
echo

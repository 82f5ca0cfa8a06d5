#!/usr/bin/env bash
# Runs one DOS command in an emulator, headless, and reports how it ended.
#
#   run_dos.sh [--emulator dosbox|dosbox-x|freedos] [--disk folder|image]
#              BOARD_DIR COMMAND [FAKETIME]
#
# The emulator: DOSBox 0.74 (dosbox, Debian's), DOSBox-X (dosbox-x: the
# npm package `emulators` in WebAssembly under Node, installed by `npm ci`
# in tests/dos) or a real DOS kernel, FreeDOS booted from its floppy in
# QEMU (freedos: always on images, see below); default $DOS_EMULATOR, else
# dosbox. C: is BOARD_DIR and
# the current directory when COMMAND runs: with --disk folder (default
# $DOS_DISK, else folder) the folder itself mounted, with --disk image a
# FAT hard disk image made from it (fat_image.sh: a file of mode 0444 gets
# DOS's read-only attribute) and read back into it afterwards, so either
# way the files the command writes land in BOARD_DIR. COMMAND may be
# several lines, run in turn (the exit code is the last one's; each line
# ends in CR LF in the batch, whether it was given LF or CR LF: FreeCOM
# garbles a line that ends CR CR LF); the
# harness's own tools are on D: (D:\BREAKIN.COM to break in on a run,
# D:\SETMODE.COM to start in another video mode, D:\CURSOR.COM in another
# cursor shape, D:\LOWMEM.COM to run DAYROLL.COM with less than 64 KB).
#
# FAKETIME ("1993-03-02 10:15:00") sets the clock DOS starts from; it runs
# on from there, N times fast with faketime's rate ("1993-03-02 10:15:00
# x20"), and the BIOS ticks with it. DOSBox runs under libfaketime; DOSBox-X
# gets DOS's own DATE and TIME commands and FASTCLK.COM (the timer's rate);
# QEMU its clock chip's time (-rtc base=) and FASTCLK.COM.
#
# FreeDOS in QEMU: A: the FreeDOS boot floppy (a copy of
# $DAYROLL_FREEDOS_IMAGE, default ../shared/freedos/FREEDOS.IMG beside the
# project, with the harness's CONFIG.SYS and AUTOEXEC.BAT), C: BOARD_DIR
# on a FAT16 hard disk image, D: the harness's tools on a second one, B:
# DOS_FLOPPY. The batch ends with D:\POWEROFF.COM (isa-debug-exit): a QEMU
# that ends otherwise, or not within the time limit, is a failure. After
# the run `fsck.fat -n` must find every image clean (exit 6 otherwise:
# lost clusters, a length that disagrees with the chain); an unclean disk
# is read back into no folder (BOARD_DIR keeps what it was given) and the
# images are kept in the results as C.IMG, D.IMG, A.IMG.
#
# Environment:
#   DOS_IMAGE_FREE_KB  with --disk image: the image filled up to about that
#                      many KB free (a full disk)
#   DOS_FLOPPY         a folder put on a 1.44 MB floppy image as A: (B: on
#                      FreeDOS; read back into it afterwards);
#                      DOS_FLOPPY_RO=1 mounts it write-protected (DOSBox-X:
#                      imgmount -ro; QEMU: readonly=on)
#   DOS_BAD_SECTORS    FreeDOS: sectors of C:'s image that fail, each
#                      "read:LBA" or "write:LBA" (blkdebug; fat_image.sh's
#                      fat_image_file_sector finds a file's)
#   DOS_MONITOR        FreeDOS: lines "TEXT=>COMMAND": once TEXT is on the
#                      screen, COMMAND goes to QEMU's monitor ("sendkey
#                      ctrl-c", "eject -f floppy1"), each in turn, with the
#                      machine stopped between looking and sending
#   DOSBOX_MACHINE     the emulated PC (default svga_s3; hercules for a
#                      monochrome screen)
#   DOSBOX_CYCLES      cycles (default max; "fixed 200000" for a CPU whose
#                      speed does not change with the load)
#   DOSBOX_AS_USER     UID:GID, when run as root: DOSBox runs as that user
#                      (setpriv), so the host refuses it what it refuses that
#                      user (a file of mode 0444 on a folder). BOARD_DIR must
#                      then be that user's to write. DOSBox only: DOSBox-X's
#                      folder is a copy in its own memory, where a file of
#                      mode 0444 is given DOS's read-only attribute
#                      (D:\SETRO.COM) before COMMAND.
#   DOSBOX_RESULTS     where the results go (default: a new temporary folder,
#                      named on stdout):
#     exitcode    COMMAND's exit code (ERRORLEVEL), a number
#     screen.bin  the text screen after COMMAND: 80 x 25 cells of glyph and
#                 attribute, then the cursor's column and row (0-based), its
#                 start and end lines (start bit 5: hidden), the video mode
#                 and its columns, the cursor's lines when BREAKIN broke in;
#                 see scrdump.cpp
#     screen.txt  the 25 rows of glyphs as text, a CR-less line each
#     dosbox.log  what the emulator itself said
#     fsck.log    FreeDOS: what fsck.fat -n said of each image
#     session_ms  FreeDOS: how long QEMU ran, boot to power-off, by the
#                 host's clock (milliseconds), the disks' making left out
#   DOSBOX_TIMEOUT     seconds before the run is killed (default 60; 180
#                      for FreeDOS): an emulator never ends if the program
#                      hangs
# The last line of stdout is the exit code. Exit status: 0 when the command
# ran to its end; 2 a wrong call; 3 a tool missing; 4 the run hung; 5 the
# emulator ended otherwise (a crash: no exit code came back); 6 a disk
# unclean after the run, or one that could not be read back (BOARD_DIR as
# it was given); 7 a program of COMMAND never ran ("Bad command or
# filename" on the screen, or as the last line of a file the run wrote,
# where DOSBox puts it for a redirected line: DOS leaves ERRORLEVEL as it
# was, so no exit code is given). A line that was no program and whose
# words were then cleared or scrolled off the screen is not seen.
#
# Needs dosbox and faketime, or node and `npm ci` in tests/dos; mtools and
# dosfstools for images; SCRDUMP.COM and the other tools from
# scripts/build-dos.sh --tools (in $DAYROLL_DOS_BUILD, default build-dos/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
PATH=$PATH:/usr/sbin:/sbin  # mkfs.fat

emulator=${DOS_EMULATOR:-dosbox}
disk=${DOS_DISK:-folder}
while [ $# -gt 0 ]; do
  case "$1" in
    --emulator) emulator=${2:-}; shift 2 ;;
    --disk) disk=${2:-}; shift 2 ;;
    --) shift; break ;;
    -*) echo "error: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 [--emulator dosbox|dosbox-x|freedos] [--disk folder|image] BOARD_DIR COMMAND [FAKETIME]" >&2
  exit 2
fi
case "$emulator" in dosbox | dosbox-x | freedos) ;; *) echo "error: --emulator is dosbox, dosbox-x or freedos, not $emulator" >&2; exit 2 ;; esac
case "$disk" in folder | image) ;; *) echo "error: --disk is folder or image, not $disk" >&2; exit 2 ;; esac
# A real DOS has no host folder to mount: its disks are images.
[ "$emulator" = freedos ] && disk=image
board=$(cd "$1" && pwd)
command=$2
faketime_at=${3:-}

# A tool missing: exit 3, saying what to install.
. "$root/scripts/tools.sh"
needed=()
case "$emulator" in
  dosbox)
    needed+=(dosbox)
    # Its clock comes from libfaketime, preloaded.
    [ -z "$faketime_at" ] || needed+=(libfaketime)
    ;;
  dosbox-x) needed+=(node) ;;
  freedos) needed+=(qemu-system-i386 fsck.fat perl) ;;
esac
if [ "$disk" = image ] || [ -n "${DOS_FLOPPY:-}" ]; then needed+=(mcopy mkfs.fat); fi
if ! have_tools "${needed[@]}"; then
  echo "error: $tools_hint" >&2
  exit 3
fi
if [ "$emulator" = dosbox-x ] && [ ! -f "$here/node_modules/emulators/dist/emulators.js" ]; then
  echo "error: the emulators package is not installed (npm ci in $here)" >&2
  exit 3
fi
freedos_image=${DAYROLL_FREEDOS_IMAGE:-$root/../shared/freedos/FREEDOS.IMG}
if [ "$emulator" = freedos ] && [ ! -f "$freedos_image" ]; then
  echo "error: no FreeDOS boot floppy at $freedos_image (any FreeDOS boot floppy will do; DAYROLL_FREEDOS_IMAGE names it)" >&2
  exit 3
fi
if [ -n "${DOS_FLOPPY_RO:-}" ] && [ "$emulator" = dosbox ]; then
  echo "error: DOSBox 0.74 mounts no image write-protected (DOS_FLOPPY_RO needs --emulator dosbox-x)" >&2
  exit 2
fi
preload=
if [ -n "$faketime_at" ] && [ "$emulator" = dosbox ]; then preload=$(faketime_library); fi
build=${DAYROLL_DOS_BUILD:-$root/build-dos}
if [ ! -f "$build/SCRDUMP.COM" ]; then
  echo "error: $build/SCRDUMP.COM is missing (scripts/build-dos.sh --tools builds it)" >&2
  exit 3
fi
. "$here/fat_image.sh"

results=${DOSBOX_RESULTS:-}
if [ -z "$results" ]; then
  results=$(mktemp -d)
  echo "results in $results"
fi
mkdir -p "$results"
rm -f "$results/exitcode" "$results/screen.bin" "$results/screen.txt" "$results/readback.log" "$results/"[CDA].IMG

# D: holds the harness's own files, so the board sees only what COMMAND does.
tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT
cp "$build/SCRDUMP.COM" "$tools/"
for tool in BREAKIN SETMODE FASTCLK CURSOR SETRO POWEROFF LOWMEM; do
  [ -f "$build/$tool.COM" ] && cp "$build/$tool.COM" "$tools/"
done

cat >"$tools/dosbox.conf" <<CONF
[sdl]
output=surface
fullscreen=false
autolock=false
waitonerror=false
priority=normal,normal
[dosbox]
machine=${DOSBOX_MACHINE:-svga_s3}
memsize=16
[render]
frameskip=10
[cpu]
core=auto
cputype=auto
cycles=${DOSBOX_CYCLES:-max}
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

# The clock: for DOSBox-X, DOS's own commands (its DATE takes MM/DD/YYYY)
# and the timer's rate; for QEMU, its clock chip and the timer's rate.
clock_lines=()
rtc_base=
if [ -n "$faketime_at" ] && [ "$emulator" != dosbox ]; then
  at=${faketime_at#@}
  rate=
  case "$at" in *" x"*) rate=${at##* x}; at=${at% x*} ;; esac
  date=${at%% *} time=${at#* }
  # QEMU's clock chip has the time already.
  [ "$emulator" = dosbox-x ] && clock_lines+=("DATE ${date:5:2}/${date:8:2}/${date:0:4}" "TIME $time")
  rtc_base=${date}T${time}
  [ -n "$rate" ] && clock_lines+=("D:\\FASTCLK.COM ${rate%%.*}")
fi

# The exit code through IF ERRORLEVEL (true for that code or any higher),
# highest first; then the screen as COMMAND left it (ECHO OFF: the batch
# file itself puts nothing on it). DOSBox-X's end is a line on the screen
# after that (dosbox_x.js waits for it).
{
  printf '@ECHO OFF\r\n'
  for line in "${clock_lines[@]}"; do printf '%s\r\n' "$line"; done
  printf 'C:\r\n'
  printf 'CD \\\r\n'
  # DOSBox-X's folder is a copy in its memory, without the host's modes: a
  # file of mode 0444 gets DOS's read-only attribute there from DOS itself
  # (SETRO.COM: DOSBox-X's ATTRIB +R crashed it now and again).
  # Nor does it hold an empty folder: DOS makes those.
  if [ "$emulator" = dosbox-x ] && [ "$disk" = folder ]; then
    (cd "$board" && find . -mindepth 1 -type d -empty | sort) | while read -r path; do
      # shellcheck disable=SC1003 # tr's '\\' is one backslash
      printf 'MD %s\r\n' "$(printf '%s' "${path#./}" | tr '[:lower:]/' '[:upper:]\\')"
    done
    (cd "$board" && find . -type f ! -perm -u+w | sort) | while read -r path; do
      # shellcheck disable=SC1003 # tr's '\\' is one backslash
      printf 'D:\\SETRO.COM %s\r\n' "$(printf '%s' "${path#./}" | tr '[:lower:]/' '[:upper:]\\')"
    done
  fi
  printf '%s\n' "$command" | sed 's/\r*$/\r/'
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
  # FreeDOS: AUTOEXEC.BAT CALLs this file and powers off after it.
  case "$emulator" in
    dosbox-x) printf 'ECHO DAYROLL-HARNESS-DONE\r\n' ;;
    dosbox) printf 'EXIT\r\n' ;;
  esac
} >"$tools/RUN.BAT"

# The disks, as files beside the tools (the emulator's user must write them).
if [ "$disk" = image ]; then
  fat_image_pack "$board" "$tools/C.IMG" "${DOS_IMAGE_FREE_KB:-}"
fi
if [ -n "${DOS_FLOPPY:-}" ]; then
  floppy=$(cd "$DOS_FLOPPY" && pwd)
  mkfs.fat -C "$tools/A.IMG" 1440 >/dev/null
  (cd "$floppy" && find . -type f | sort) | while read -r path; do
    mcopy -i "$tools/A.IMG" "$floppy/${path#./}" "::$(printf '%s' "${path#./}" | tr '[:lower:]' '[:upper:]')"
  done
fi
floppy_ro=
[ -n "${DOS_FLOPPY_RO:-}" ] && floppy_ro=" -ro"

# Each file's sum before the run: a file the run wrote is told from one it
# was given (a redirected line that was no program, below).
# (A file the harness cannot read is left out: it cannot hold those words.)
sums() { (cd "$1" && find . -type f -exec cksum {} + 2>/dev/null | sort -k 3) || true; }
sums_before=$(sums "$board")
[ -z "${floppy:-}" ] || sums_before+=$'\n'$(sums "$floppy")

status=0
unclean=0
# QEMU emulates every instruction (about 30 times slower here): its runs
# get three times the emulators' limit.
limit=${DOSBOX_TIMEOUT:-60}
[ "$emulator" = freedos ] && limit=${DOSBOX_TIMEOUT:-180}
if [ "$emulator" = dosbox ]; then
  if [ "$disk" = image ]; then
    mount_c=(-c "imgmount c \"$tools/C.IMG\" -t hdd -size $(fat_image_geometry "$tools/C.IMG")")
  else
    mount_c=(-c "mount c \"$board\"")
  fi
  mount_a=()
  [ -n "${DOS_FLOPPY:-}" ] && mount_a=(-c "imgmount a \"$tools/A.IMG\" -t floppy")
  run=(dosbox -conf "$tools/dosbox.conf" -noconsole
    "${mount_c[@]}" -c "mount d \"$tools\"" "${mount_a[@]}" -c "call d:\\RUN.BAT" -c "exit")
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
  (cd "$tools" && timeout -k 5 "${DOSBOX_TIMEOUT:-60}" "${as_user[@]}" env "${env_vars[@]}" "${run[@]}") \
    >"$results/dosbox.log" 2>&1 || status=$?
  exit_file=$tools/EXITCODE.TXT screen_file=$tools/SCREEN.BIN
elif [ "$emulator" = dosbox-x ]; then
  # The emulator's file system: D/ the tools, C/ the board (DOS names, upper
  # case) or DISK/ the images; the same files come back under out/.
  in=$tools/in out=$tools/out
  mkdir -p "$in/D" "$out"
  for file in "$tools"/*; do [ -f "$file" ] && cp "$file" "$in/D/"; done
  rm -f "$in/D/C.IMG" "$in/D/A.IMG" "$in/D/dosbox.conf"
  {
    cat "$tools/dosbox.conf"
    printf '[autoexec]\n'
    if [ "$disk" = image ]; then
      mkdir -p "$in/DISK"
      mv "$tools/C.IMG" "$in/DISK/C.IMG"
      printf 'imgmount c DISK/C.IMG -t hdd -size %s\n' "$(fat_image_geometry "$in/DISK/C.IMG")"
    else
      mkdir -p "$in/C"
      (cd "$board" && find . -type d | sort) | while read -r path; do
        mkdir -p "$in/C/$(printf '%s' "${path#./}" | tr '[:lower:]' '[:upper:]')"
      done
      (cd "$board" && find . -type f) | while read -r path; do
        cp "$board/${path#./}" "$in/C/$(printf '%s' "${path#./}" | tr '[:lower:]' '[:upper:]')"
      done
      printf 'mount c C\n'
    fi
    printf 'mount d D\n'
    if [ -n "${DOS_FLOPPY:-}" ]; then
      mkdir -p "$in/DISK"
      mv "$tools/A.IMG" "$in/DISK/A.IMG"
      printf 'imgmount a DISK/A.IMG -t floppy%s\n' "$floppy_ro"
    fi
    printf 'call d:\\RUN.BAT\n'
  } >"$tools/dosbox-x.conf"
  (cd "$tools" && timeout -k 5 "${DOSBOX_TIMEOUT:-60}" node "$here/dosbox_x.js" "$tools/dosbox-x.conf" "$in" "$out") \
    >"$results/node.log" 2>&1 || status=$?
  # What DOS printed, then what Node said (a crash's last lines).
  cat "$out/dosbox-x.log" >"$results/dosbox.log" 2>/dev/null || true
  tail -c 2000 "$results/node.log" >>"$results/dosbox.log"
  exit_file=$out/D/EXITCODE.TXT screen_file=$out/D/SCREEN.BIN
  if [ "$status" -eq 0 ]; then
    if [ "$disk" = image ]; then
      mv "$out/DISK/C.IMG" "$tools/C.IMG"
    else
      mkdir -p "$out/C"
      fat_image_replace "$out/C" "$board"
    fi
    [ -n "${DOS_FLOPPY:-}" ] && mv "$out/DISK/A.IMG" "$tools/A.IMG"
  fi
else
  # FreeDOS: its boot floppy with our CONFIG.SYS (no F5/F8 wait, the shell
  # permanent) and AUTOEXEC.BAT; the tools and RUN.BAT on D:, a hard disk
  # of their own, where EXITCODE.TXT and SCREEN.BIN are written.
  cp "$freedos_image" "$tools/BOOT.IMG"
  chmod u+w "$tools/BOOT.IMG"
  printf 'SWITCHES=/N\r\nFILES=30\r\nBUFFERS=20\r\nSHELL=A:\\COMMAND.COM A:\\ /E:1024 /P\r\n' >"$tools/CONFIG.SYS"
  printf '@ECHO OFF\r\nCALL D:\\RUN.BAT\r\nD:\\POWEROFF.COM\r\n' >"$tools/AUTOEXEC.BAT"
  mcopy -o -i "$tools/BOOT.IMG" "$tools/CONFIG.SYS" "$tools/AUTOEXEC.BAT" ::/
  mkdir -p "$tools/D"
  for file in "$tools"/*.COM "$tools/RUN.BAT"; do cp "$file" "$tools/D/"; done
  fat_image_pack "$tools/D" "$tools/D.IMG"
  c_drive=$tools/C.IMG
  if [ -n "${DOS_BAD_SECTORS:-}" ]; then
    # blkdebug: each sector named fails with EIO, every time it is asked.
    for bad in $DOS_BAD_SECTORS; do
      printf '[inject-error]\nevent = "%s_aio"\nsector = "%s"\nerrno = "5"\n\n' "${bad%%:*}" "${bad#*:}"
    done >"$tools/blkdebug.conf"
    c_drive=blkdebug:$tools/blkdebug.conf:$tools/C.IMG
  fi
  # shellcheck disable=SC2054  # the commas are inside -drive values
  qemu=(qemu-system-i386 -display none -nodefaults -vga std -m 16 -no-reboot
    -drive "if=floppy,index=0,format=raw,file=$tools/BOOT.IMG"
    -drive "if=ide,index=0,format=raw,file=$c_drive"
    -drive "if=ide,index=1,format=raw,file=$tools/D.IMG"
    -boot a -device isa-debug-exit,iobase=0x501,iosize=1
    -monitor "unix:$tools/monitor.sock,server,nowait")
  if [ -n "${DOS_FLOPPY:-}" ]; then
    ro=
    [ -n "${DOS_FLOPPY_RO:-}" ] && ro=,readonly=on
    qemu+=(-drive "if=floppy,index=1,format=raw,file=$tools/A.IMG$ro")
  fi
  [ -n "$rtc_base" ] && qemu+=(-rtc "base=$rtc_base")
  started=$(date +%s%N)
  timeout -k 5 "$limit" "${qemu[@]}" >"$results/dosbox.log" 2>&1 &
  qemu_pid=$!
  if [ -n "${DOS_MONITOR:-}" ]; then
    perl "$here/qemu_monitor.pl" "$tools/monitor.sock" "$DOS_MONITOR" >"$results/monitor.log" 2>&1 || true
  fi
  wait "$qemu_pid" || status=$?
  echo $((($(date +%s%N) - started) / 1000000)) >"$results/session_ms"
  # POWEROFF.COM's 0 comes out as (0 << 1) | 1.
  if [ "$status" -eq 1 ]; then
    status=0
  elif [ "$status" -ne 124 ] && [ "$status" -ne 137 ]; then
    echo "error: QEMU ended with status $status, not by POWEROFF.COM (see $results/dosbox.log)" >&2
    exit 5
  fi
  if [ "$status" -eq 0 ]; then
    mcopy -n -i "$tools/D.IMG@@$fat_image_offset" ::EXITCODE.TXT "$tools/EXITCODE.TXT" 2>/dev/null || true
    mcopy -n -i "$tools/D.IMG@@$fat_image_offset" ::SCREEN.BIN "$tools/SCREEN.BIN" 2>/dev/null || true
    # A real kernel's FAT: every image must be consistent after the run.
    : >"$results/fsck.log"
    clean=1
    fat_image_check "$tools/C.IMG" "$fat_image_offset" >>"$results/fsck.log" 2>&1 || clean=0
    fat_image_check "$tools/D.IMG" "$fat_image_offset" >>"$results/fsck.log" 2>&1 || clean=0
    if [ -n "${DOS_FLOPPY:-}" ]; then fat_image_check "$tools/A.IMG" 0 >>"$results/fsck.log" 2>&1 || clean=0; fi
    [ "$clean" -eq 1 ] || unclean=1
  fi
  exit_file=$tools/EXITCODE.TXT screen_file=$tools/SCREEN.BIN
fi
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "error: $emulator did not finish within $limit s (the program hung?)" >&2
  exit 4
fi
if [ ! -f "$exit_file" ]; then
  # DOSBox-X's own crash (WebAssembly's RuntimeError) is named as such: it
  # is the emulator's fault, not the program's.
  crash=$(grep -a -m 1 -o 'RuntimeError: .*' "$results/dosbox.log" 2>/dev/null || true)
  [ -z "$crash" ] || crash="; DOSBox-X crashed inside itself: $crash"
  echo "error: the command's exit code never came back ($emulator status $status$crash; see $results/dosbox.log)" >&2
  exit 5
fi
# The disks' files back where the command left them; but a disk fsck finds
# unclean, or that mcopy cannot read whole, is read back into neither
# folder (its files would be a part of them, and the caller's inputs lost
# with the rest): the images stay in the results for a look, exit 6 below.
readback_failed=0
if [ "$unclean" -eq 0 ]; then
  if [ "$disk" = image ] && ! fat_image_unpack "$tools/C.IMG" "$board" >>"$results/readback.log" 2>&1; then
    readback_failed=1
  fi
  if [ -n "${DOS_FLOPPY:-}" ] && [ -f "$tools/A.IMG" ] &&
    ! fat_image_unpack "$tools/A.IMG" "$floppy" 0 >>"$results/readback.log" 2>&1; then
    readback_failed=1
  fi
fi
if [ "$unclean" -eq 1 ] || [ "$readback_failed" -eq 1 ]; then
  for image in C D A; do
    [ -f "$tools/$image.IMG" ] && cp "$tools/$image.IMG" "$results/$image.IMG"
  done
fi
tr -dc '0-9' <"$exit_file" >"$results/exitcode"
if [ -f "$screen_file" ]; then
  cp "$screen_file" "$results/screen.bin"
  perl -e 'local $/; my $s = <STDIN>;
    for my $r (0 .. 24) { my $line = "";
      for my $c (0 .. 79) { $line .= substr($s, ($r * 80 + $c) * 2, 1) }
      $line =~ s/ +$//; print "$line\n" }' <"$results/screen.bin" >"$results/screen.txt"
fi
# A program that never started leaves ERRORLEVEL as it was (0): only the
# shell's words tell, ending a row of the screen, any row (what the batch
# runs after it may print below them) (DOSBox 0.74's, DOSBox-X's and
# FreeCOM's; the name is one word), or, on
# a line redirected to a file, DOSBox's as the last line of a file the
# run wrote (> or >>). Its exit code is no one's, so none is given.
not_run_words='(Illegal command: [^ ]+\.|Bad command or filename - "[^" ]+"\.?)'
not_run=
if [ -f "$results/screen.txt" ]; then
  not_run=$(grep -a -o -m 1 -E "$not_run_words\$" "$results/screen.txt" || true)
fi
if [ -z "$not_run" ] && [ "$unclean" -eq 0 ] && [ "$readback_failed" -eq 0 ]; then
  sums_after=$(sums "$board")
  [ -z "${floppy:-}" ] || sums_after+=$'\n'$(sums "$floppy")
  while read -r path; do
    for dir in "$board" "${floppy:-}"; do
      if [ -z "$dir" ] || [ ! -f "$dir/$path" ]; then continue; fi
      not_run=$(tail -n 1 "$dir/$path" | tr -d '\r' | grep -a -x -E "$not_run_words" || true)
      [ -z "$not_run" ] || break 2
    done
  done < <(comm -13 <(printf '%s\n' "$sums_before" | sort) <(printf '%s\n' "$sums_after" | sort) | cut -d' ' -f3-)
fi
if [ -n "$not_run" ]; then
  rm -f "$results/exitcode"
else
  cat "$results/exitcode"
  echo
fi
if [ "$unclean" -eq 1 ]; then
  cat "$results/fsck.log" >&2
  echo "error: fsck.fat -n finds a disk unclean after the run (see $results/fsck.log; the images are in $results, $board is as it was given)" >&2
  exit 6
fi
if [ "$readback_failed" -eq 1 ]; then
  cat "$results/readback.log" >&2
  echo "error: a disk could not be read back after the run (the images are in $results)" >&2
  exit 6
fi
if [ -n "$not_run" ]; then
  echo "error: a program of the command never ran (DOS said: $not_run; see $results/screen.txt)" >&2
  exit 7
fi

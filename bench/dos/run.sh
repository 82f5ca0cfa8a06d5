#!/usr/bin/env bash
# The DOS benchmark in one command: DAYROLL.COM on a 10 MB activity log
# against READONLY.COM, which only reads the same file through with the
# same buffer, side by side in one DOSBox run, timed inside DOS by the BIOS
# tick count (TICKS.COM before and after each command). Each program is
# also timed on an empty log, and that is taken off (dayroll's 1.5 s title,
# loading a program). Prints the medians of the rounds, the ratio
# dayroll / read-only and DAYROLL.COM's size against its 64 KB segment;
# and what one pass of a byte search over the log costs, as the platform's
# byte loop and as REPNE SCASB (READONLY's F and S), for what limits the scan.
#
# Usage: bench/dos/run.sh
# Environment: ROUNDS (default 5), LOG_SIZE (default 10M), BENCH_DOS_BUILD
# (where the programs are built, default build-bench-dos/), BENCH_TMP (where
# the board goes, default $TMPDIR or /tmp; removed at the end).
# Needs clang, GNU ld, a host C++ compiler, dosbox and faketime; for the
# FreeDOS rounds also qemu-system-i386, mtools, dosfstools and the FreeDOS
# boot floppy (DAYROLL_FREEDOS_IMAGE, see tests/dos/README.md), else they
# are left out.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${BENCH_DOS_BUILD:-$root/build-bench-dos}
rounds=${ROUNDS:-5}
log_size=${LOG_SIZE:-10M}
today=03/02/93
at='1993-03-02 10:15:00'  # real speed from there: the ticks are the host's time

. "$root/scripts/tools.sh"
# DOSBox's clock is set through libfaketime, preloaded (tests/dos/run_dos.sh).
if ! have_tools clang++ ld objcopy nm c++ dosbox libfaketime; then
  echo "error: $tools_hint" >&2
  exit 1
fi

echo "== build in $out"
mkdir -p "$out"
export DAYROLL_DOS_BUILD=$out
# DAYROLL.COM, and with the tools READONLY.COM and TICKS.COM.
{ "$root/scripts/build-dos.sh" >"$out/build.log" 2>&1 && "$root/scripts/build-dos.sh" --tools >>"$out/build.log" 2>&1; } ||
  { cat "$out/build.log"; exit 1; }

c++ -std=c++20 -O2 -o "$out/genlog" "$root/bench/genlog.cpp"

# A CPU of one speed: with cycles=max DOSBox speeds its CPU up and down with
# the host's load and after an idle wait (dayroll's title), and the two
# programs would not run on the same machine.
export DOSBOX_CYCLES=${DOSBOX_CYCLES:-fixed 200000}

tmp=$(mktemp -d "${BENCH_TMP:-${TMPDIR:-/tmp}}/dayroll-dos-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
c=$tmp/c
mkdir -p "$c/BIG" "$c/EMPTY"
cp "$out/DAYROLL.COM" "$out/READONLY.COM" "$out/TICKS.COM" "$c/"
for board in BIG EMPTY; do printf 'ACT.LOG\r\nBENCH BOARD\r\n' >"$c/$board/dayroll.cfg"; done
echo "== log of $log_size, today $today"
"$out/genlog" --size "$log_size" --today "$today" --today-calls 100 --seed 1 "$c/BIG/ACT.LOG" 2>&1 | sed 's/^/   /'
: >"$c/EMPTY/ACT.LOG"

# The rounds: each command between two TICKS readings, the interval named
# by the second. A failing command stops the run and says which.
: >"$c/TIMES.TXT"
{
  printf 'C:\\TICKS.COM C:\\TIMES.TXT start\r\n'
  for ((r = 0; r <= rounds; r++)); do
    warm=; [ "$r" -eq 0 ] && warm=warmup_  # round 0 not counted: DOSBox settles its cycles, the host caches the log
    for board in BIG EMPTY; do
      printf 'CD \\%s\r\n' "$board"
      printf 'C:\\DAYROLL.COM BULL.BBS\r\nIF ERRORLEVEL 1 C:\\FAILED.BAT dayroll %s\r\n' "$board"
      printf 'C:\\TICKS.COM C:\\TIMES.TXT %sdayroll_%s\r\n' "$warm" "$board"
      printf 'C:\\READONLY.COM ACT.LOG\r\nIF ERRORLEVEL 1 C:\\FAILED.BAT readonly %s\r\n' "$board"
      printf 'C:\\TICKS.COM C:\\TIMES.TXT %sreadonly_%s\r\n' "$warm" "$board"
      [ "$board" = BIG ] || continue
      for pass in F S; do
        printf 'C:\\READONLY.COM ACT.LOG %s\r\nIF ERRORLEVEL 1 C:\\FAILED.BAT readonly_%s %s\r\n' "$pass" "$pass" "$board"
        printf 'C:\\TICKS.COM C:\\TIMES.TXT %sreadonly%s_%s\r\n' "$warm" "$pass" "$board"
      done
    done
  done
  printf 'CD \\\r\n'
} >"$c/ALL.BAT"
printf 'ECHO %%1 failed on %%2 >C:\\FAILED.TXT\r\n' >"$c/FAILED.BAT"

echo "== $rounds rounds and one to warm up in DOSBox (cycles=$DOSBOX_CYCLES), timed by the BIOS ticks"
DOSBOX_TIMEOUT=${DOSBOX_TIMEOUT:-900} DOSBOX_RESULTS=$tmp/results \
  "$root/tests/dos/run_dosbox.sh" "$c" 'CALL ALL.BAT' "$at" >"$tmp/harness.log" 2>&1 ||
  { cat "$tmp/harness.log"; exit 1; }
if [ -f "$c/FAILED.TXT" ]; then
  echo "error: $(cat "$c/FAILED.TXT")" >&2
  exit 1
fi
if [ "$(grep -c . "$c/TIMES.TXT")" -ne $((1 + 6 * (rounds + 1))) ]; then
  echo "error: the rounds did not all run; TIMES.TXT:" >&2
  cat "$c/TIMES.TXT" >&2
  exit 1
fi
rows=$(grep -ac '^@0C@' "$c/BIG/BULL.BBS" || true)

# The same four runs timed from the host instead: one DOSBox session for
# each, its wall clock, the empty log's session taken off the big log's.
# DOSBox's emulated clock runs slow for a while after dayroll's idle title
# wait, which the ticks above cannot see; the host's clock is not fooled.
# wall_rounds EMULATOR OUT: the four runs, one session each, rounds + 1
# times (the first a warm-up), each run's milliseconds into OUT: for DOSBox
# the host's clock around the session, for QEMU its own run, boot to
# power-off (making the disk image is left out).
wall_rounds() {
  local emulator=$1 out=$2 r run name program argument board started ms
  : >"$out"
  for ((r = 0; r <= rounds; r++)); do
    for run in "dayroll DAYROLL.COM BULL.BBS" "readonly READONLY.COM ACT.LOG"; do
      read -r name program argument <<<"$run"
      for board in BIG EMPTY; do
        started=$(date +%s%N)
        DOSBOX_RESULTS=$tmp/wall-results "$root/tests/dos/run_dos.sh" --emulator "$emulator" "$c" \
          "CD \\$board"$'\n'"C:\\$program $argument" "$at" >"$tmp/harness.log" 2>&1 ||
          { cat "$tmp/harness.log"; exit 1; }
        ms=$((($(date +%s%N) - started) / 1000000))
        [ "$emulator" != freedos ] || ms=$(cat "$tmp/wall-results/session_ms")
        [ "$r" -eq 0 ] || echo "${name}_$board $ms" >>"$out"
      done
    done
  done
}
echo "== $rounds rounds of one DOSBox session a run, timed by the host's clock"
wall_rounds dosbox "$tmp/wall.txt"

# The same under a real DOS kernel, FreeDOS in QEMU (tests/dos/run_dos.sh
# --emulator freedos), where its boot floppy and QEMU are there: one session
# timed by the ticks, then one session a run timed by the host's clock
# (QEMU's own run, boot to power-off; making the disk image is left out).
cp "$c/TIMES.TXT" "$tmp/times-dosbox.txt"
freedos=
if have_tools qemu-system-i386 fsck.fat mcopy mkfs.fat perl &&
  [ -f "${DAYROLL_FREEDOS_IMAGE:-$root/../shared/freedos/FREEDOS.IMG}" ]; then
  freedos=1
  echo "== the same rounds on FreeDOS in QEMU, timed by the BIOS ticks"
  : >"$c/TIMES.TXT"
  DOSBOX_TIMEOUT=${DOSBOX_TIMEOUT:-1800} DOSBOX_RESULTS=$tmp/results \
    "$root/tests/dos/run_dos.sh" --emulator freedos "$c" 'CALL ALL.BAT' "$at" >"$tmp/harness.log" 2>&1 ||
    { cat "$tmp/harness.log"; exit 1; }
  if [ -f "$c/FAILED.TXT" ] || [ "$(grep -c . "$c/TIMES.TXT")" -ne $((1 + 6 * (rounds + 1))) ]; then
    echo "error: the rounds did not all run on FreeDOS" >&2
    exit 1
  fi
  cp "$c/TIMES.TXT" "$tmp/times-freedos.txt"
  echo "== $rounds rounds of one FreeDOS session a run, timed by the host's clock"
  wall_rounds freedos "$tmp/wall-freedos.txt"
else
  echo "== FreeDOS left out: ${tools_hint:-no FreeDOS boot floppy (DAYROLL_FREEDOS_IMAGE)}"
fi

# report TIMES: ticks to seconds (the BIOS counts 1193180 / 65536 = 18.2065
# a second).
report() {
  tr -d '\r' <"$1" | awk -v rounds="$rounds" '
    function median(name,   n, i, j, t, v) {
      n = 0
      for (i = 1; i <= rounds; i++) v[++n] = d[name, i]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    function s(ticks) { return ticks * 65536 / 1193180 }
    { if (NR > 1) { seen[$1]++; d[$1, seen[$1]] = $2 - last } last = $2 }
    END {
      split("dayroll_BIG readonly_BIG readonlyF_BIG readonlyS_BIG dayroll_EMPTY readonly_EMPTY", names, " ")
      for (k = 1; k <= 6; k++) {
        line = ""
        for (i = 1; i <= rounds; i++) line = line " " d[names[k], i]
        m[names[k]] = median(names[k])
        printf "   %-16s median %6.1f ticks = %7.3f s   (ticks per round:%s)\n", names[k], m[names[k]], s(m[names[k]]), line
      }
      scan = m["dayroll_BIG"] - m["dayroll_EMPTY"]
      read = m["readonly_BIG"] - m["readonly_EMPTY"]
      printf "\n   dayroll scan  (big - empty log): %7.3f s\n", s(scan)
      printf "   read-only     (big - empty log): %7.3f s\n", s(read)
      # A difference below 0 is the spread between runs, not a cost: no ratio.
      if (read > 0 && scan >= 0) printf "   ratio dayroll / read-only:       %7.2f   (target <= 2: %s)\n", scan / read, (scan / read <= 2) ? "met" : "MISSED"
      else printf "   ratio dayroll / read-only:       none (a difference of 0 or less: smaller than the spread of the runs)\n"
      printf "   dayroll on the empty log:        %7.3f s   (the 1.5 s title and the rest of a run)\n", s(m["dayroll_EMPTY"])
      printf "\n   one pass over the log, FindByte:               %7.3f s (readonlyF - readonly)\n", s(m["readonlyF_BIG"] - m["readonly_BIG"])
      printf "   one pass over the log, REPNE SCASB:           %7.3f s (readonlyS - readonly)\n", s(m["readonlyS_BIG"] - m["readonly_BIG"])
    }'
}
# wall_report WALL: milliseconds of the host's clock, per session.
wall_report() {
  awk -v rounds="$rounds" '
    function median(name,   n, i, j, t, v) {
      n = 0
      for (i = 1; i <= rounds; i++) v[++n] = d[name, i]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { seen[$1]++; d[$1, seen[$1]] = $2 }
    END {
      split("dayroll_BIG dayroll_EMPTY readonly_BIG readonly_EMPTY", names, " ")
      for (k = 1; k <= 4; k++) {
        m[names[k]] = median(names[k])
        printf "   %-16s median %6.3f s a session\n", names[k], m[names[k]] / 1000
      }
      scan = m["dayroll_BIG"] - m["dayroll_EMPTY"]
      read = m["readonly_BIG"] - m["readonly_EMPTY"]
      printf "\n   dayroll scan  (big - empty log): %7.3f s\n", scan / 1000
      printf "   read-only     (big - empty log): %7.3f s\n", read / 1000
      # A difference below 0 is the spread between runs, not a cost: no ratio.
      if (read > 0 && scan >= 0) printf "   ratio dayroll / read-only:       %7.2f   (target <= 2: %s)\n", scan / read, (scan / read <= 2) ? "met" : "MISSED"
      else printf "   ratio dayroll / read-only:       none (a difference of 0 or less: smaller than the spread of the runs)\n"
    }' "$1"
}
size=$(stat -c %s "$out/DAYROLL.COM")
end=$((16#$(nm "$out/DAYROLL.elf" | awk '$3 == "__bss_end" { print $1 }')))
stack=$(($(sed -n 's/^STACK_SIZE = \(0x[0-9A-Fa-f]*\);.*/\1/p' "$root/src/platform/dos/dos.ld")))
{
  echo
  echo "DOS benchmark, $(date '+%Y-%m-%d %H:%M'); DOSBox $(dosbox --version 2>/dev/null | sed -n 's/^DOSBox version \([^,]*\),.*/\1/p'), cycles=$DOSBOX_CYCLES"
  echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(uname -sr)"
  echo "log: $(stat -c %s "$c/BIG/ACT.LOG") bytes, $rows rows of today in the bulletin; read buffer $(sed -n 's/.*kDosLogReadBufferSize = \([0-9]*\);.*/\1/p' "$root/src/platform/dos/dos_calls.h") bytes; $rounds rounds"
  echo
  echo "timed by the host's clock (one DOSBox session a run; the figure to go by):"
  wall_report "$tmp/wall.txt"
  echo
  echo "timed inside DOS by the BIOS ticks (one session for all; 55 ms a tick):"
  report "$tmp/times-dosbox.txt"
  echo
  if [ -n "$freedos" ]; then
    echo "FreeDOS in QEMU $(qemu-system-i386 --version | sed -n '1s/^QEMU emulator version \([^ ]*\).*/\1/p') (no KVM), the board on a FAT16 disk image:"
    echo "timed by the host's clock (one QEMU session a run, boot to power-off):"
    wall_report "$tmp/wall-freedos.txt"
    echo
    echo "timed inside DOS by the BIOS ticks (one session for all):"
    report "$tmp/times-freedos.txt"
    echo
  fi
  echo "   DAYROLL.COM: $size bytes (a .COM holds at most 65280); code, data and .bss end at $end,"
  echo "   the stack of $stack below 65520 leaves $((0xFFF0 - stack - end)) bytes of the segment free"
} | tee "$out/bench-dos-results.txt"
echo
echo "(also in $out/bench-dos-results.txt)"

#!/usr/bin/env bash
# dayroll-view's exports against its own UTF-8 output: a Release
# dayroll-view in build-bench/ converts a 10 MB display file (a bulletin's
# frames, colour codes, callers with markup in their names, a @CLS@ a
# screenful and a @PAUSE@ now and then) to each format, round by round, so a
# slower spell of a shared machine falls on all of them alike. Prints the
# median times, each export's ratio to the UTF-8 output measured in the same
# run (the target: at most 2), and the peak RSS of each (the target: under
# 8 MB for any size, shown with a 10 MB and a 100 MB file). Exit code 1 when
# a target is missed.
#
# Usage: bench/export.sh
# Environment: RUNS (timed runs per case, default 5, after one untimed
# warm-up), BENCH_TMP (where the temp dir goes, default $TMPDIR or /tmp),
# JOBS (build jobs, default 4).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
runs=${RUNS:-5}

. "$root/scripts/tools.sh"
install_tools /usr/bin/time awk bc

echo "== build (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDAYROLL_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target dayroll-view >/dev/null
view=$build/src/view/dayroll-view

tmp=$(mktemp -d "${BENCH_TMP:-${TMPDIR:-/tmp}}/dayroll-export-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# A screenful of a bulletin, as CP437 bytes, repeated to 10 MB.
LC_ALL=C awk 'BEGIN {
  top = sprintf("%c", 201); for (i = 0; i < 76; i++) top = top sprintf("%c", 205); top = top sprintf("%c", 187)
  bottom = sprintf("%c", 200); for (i = 0; i < 76; i++) bottom = bottom sprintf("%c", 205); bottom = bottom sprintf("%c", 188)
  side = sprintf("%c", 186)
  names[0] = "SUSAN KLEIN"; names[1] = "<script>alert(1)</script>"; names[2] = "TOM & JERRY"; names[3] = "\"QUOTED\" O'\''NEIL"
  towns[0] = "RIVERTON, WY"; towns[1] = "\"><img src=x>"; towns[2] = "OAK PARK, IL"; towns[3] = "SAN ANTONIO, TX"
  size = 0; screen = 0
  while (size < 10 * 1024 * 1024) {
    s = "@CLS@@1E@" top "@00@\r\n@1E@" side " DAYROLL" sprintf("%68s", "") side "@00@\r\n@1E@" bottom "@00@\r\n"
    s = s "@6E@Time  @6A@Name                      @6E@From                                  @6A@Baud    @00@\r\n"
    for (r = 0; r < 19; r++) {
      k = (screen + r) % 4
      s = s sprintf("@0C@%02d:%02d@0F@ %-24s @0D@ %-37s @0B@%5d\r\n", r, (r * 7) % 60, names[k], towns[k], 2400 * (k + 1))
    }
    s = s "@0F@Compiled for THE EXAMPLE BOARD\r\n" (screen % 4 == 0 ? "@PAUSE@\r\n" : "\r\n")
    printf "%s", s
    size += length(s); screen++
  }
}' >"$tmp/BIG.BBS"
for _ in $(seq 10); do cat "$tmp/BIG.BBS"; done >"$tmp/HUGE.BBS"
printf 'display file: %s bytes; for the peak RSS also %s bytes\n' "$(stat -c %s "$tmp/BIG.BBS")" "$(stat -c %s "$tmp/HUGE.BBS")"

cases=(utf8 html ansi)
# The viewer's options for case $1, into the array `opts` (none for utf8).
options() {
  opts=()
  case $1 in
    utf8) ;;
    html) opts=(--html) ;;
    ansi) opts=(--ansi) ;;
  esac
}
# Seconds of one conversion to /dev/null (not a terminal, so the UTF-8 case
# writes its text).
timed() {
  local start end opts
  options "$1"
  start=$(date +%s%N)
  "$view" "${opts[@]}" "$2" >/dev/null
  end=$(date +%s%N)
  echo "scale=4; ($end - $start) / 1000000000" | bc
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times
for c in "${cases[@]}"; do timed "$c" "$tmp/BIG.BBS" >/dev/null; done  # warm-up
for _ in $(seq "$runs"); do
  for c in "${cases[@]}"; do times[$c]+="$(timed "$c" "$tmp/BIG.BBS") "; done
done

status=0
echo
printf '%-6s %10s %10s %14s %14s\n' case median ratio "RSS 10 MB" "RSS 100 MB"
reference=$(tr ' ' '\n' <<<"${times[utf8]}" | grep . | median)
for c in "${cases[@]}"; do
  m=$(tr ' ' '\n' <<<"${times[$c]}" | grep . | median)
  ratio=$(echo "scale=2; $m / $reference" | bc)
  options "$c"
  rss10=$( { /usr/bin/time -f %M "$view" "${opts[@]}" "$tmp/BIG.BBS" >/dev/null; } 2>&1 | tail -n 1)
  rss100=$( { /usr/bin/time -f %M "$view" "${opts[@]}" "$tmp/HUGE.BBS" >/dev/null; } 2>&1 | tail -n 1)
  printf '%-6s %9.3fs %10.2f %11s KB %11s KB\n' "$c" "$m" "$ratio" "$rss10" "$rss100"
  if [ "$c" != utf8 ]; then
    [ "$(echo "$ratio <= 2" | bc)" = 1 ] || { echo "  $c: more than 2 x the UTF-8 output's time"; status=1; }
    for rss in "$rss10" "$rss100"; do
      [ "$rss" -lt 8192 ] || { echo "  $c: peak RSS $rss KB, not under 8 MB"; status=1; }
    done
  fi
done
echo
[ "$status" -eq 0 ] && echo "targets met: each export within 2 x the UTF-8 output's time, peak RSS under 8 MB" \
  || echo "a target was missed"
exit "$status"

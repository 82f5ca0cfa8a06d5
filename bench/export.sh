#!/usr/bin/env bash
# dayroll-view's exports against its own UTF-8 output: a Release
# dayroll-view in build-bench/ converts, round by round so that a slower
# spell of a shared machine falls on all of them alike, a 10 MB display file
# (a bulletin's frames, colour codes, callers with markup in their names, a
# @CLS@ a screenful and a @PAUSE@ now and then) to each format, also a page
# with a 4 MiB font; 100 MB of pauses with a byte between them; and a
# bulletin dayroll made of 100,000 callers, also to JSON. Prints the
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
install_tools /usr/bin/time awk bc /usr/share/fonts/pc/Px_IBM_VGA8.ttf

echo "== build (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDAYROLL_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target dayroll-view dayroll >/dev/null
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
# Pauses with little between them: 100 MB of "x@PAUSE@" CR LF.
LC_ALL=C awk 'BEGIN { s = ""; for (i = 0; i < 1024; i++) s = s "x@PAUSE@\r\n"; for (i = 0; i < 10 * 1024; i++) printf "%s", s }' \
  >"$tmp/PAUSE.BBS"
# A bulletin dayroll makes of 100,000 callers of today, for --json.
mkdir "$tmp/board"
printf 'ACTIVITY.LOG\r\nTHE EXAMPLE BOARD\r\n' >"$tmp/board/dayroll.cfg"
LC_ALL=C awk -v today="$(date +%m/%d/%y)" 'BEGIN {
  names[0] = "SUSAN KLEIN"; names[1] = "<script>alert(1)</script>"; names[2] = "TOM & JERRY"; names[3] = "\"QUOTED\" \\ O'\''NEIL"
  for (i = 0; i < 100000; i++) printf "%02d:%02d %s [%d] - TOWN %d, ST at %d bps %s\r\n", (i / 60) % 24, i % 60, names[i % 4], i, i, 2400 * (i % 6 + 1), today
}' >"$tmp/board/ACTIVITY.LOG"
(cd "$tmp/board" && "$build/dayroll" BULLETIN.BBS >/dev/null)
# The largest font the page embeds: the PC font with a padding table, 4 MiB.
/usr/bin/python3 - "$tmp/BIG.TTF" <<'PY'
import struct, sys
font = open("/usr/share/fonts/pc/Px_IBM_VGA8.ttf", "rb").read()
count = struct.unpack(">H", font[4:6])[0]
records = [list(struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])) for i in range(count)]
pad = 4 * 1024 * 1024 - len(font) - 16
for r in records:
    r[2] += 16
records.append([b"zpad", 0, len(font) + 16, pad])
head = font[:4] + struct.pack(">H", count + 1) + font[6:12]
body = font[12 + 16 * count:]
open(sys.argv[1], "wb").write(head + b"".join(struct.pack(">4sIII", *r) for r in records) + body + bytes(pad))
PY
printf 'display file: %s bytes; for the peak RSS also %s bytes; pauses: %s bytes; bulletin: %s bytes; font: %s bytes\n' \
  "$(stat -c %s "$tmp/BIG.BBS")" "$(stat -c %s "$tmp/HUGE.BBS")" "$(stat -c %s "$tmp/PAUSE.BBS")" \
  "$(stat -c %s "$tmp/board/BULLETIN.BBS")" "$(stat -c %s "$tmp/BIG.TTF")"

options() {
  case $1 in
    utf8) ;;
    html) echo --html ;;
    font) echo --html --font="$tmp/BIG.TTF" ;;
    ansi) echo --ansi ;;
    json) echo --json ;;
  esac
}
# Seconds of one conversion to /dev/null (not a terminal, so the UTF-8 case
# writes its text).
timed() {
  local start end
  start=$(date +%s%N)
  # shellcheck disable=SC2046 # the options are words
  "$view" $(options "$1") "$2" >/dev/null
  end=$(date +%s%N)
  echo "scale=4; ($end - $start) / 1000000000" | bc
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
rss() {
  # shellcheck disable=SC2046
  { /usr/bin/time -f %M "$view" $(options "$1") "$2" >/dev/null; } 2>&1 | tail -n 1
}

status=0
# Each file with the outputs it is measured in; the first is the reference.
for file in BIG PAUSE BULLETIN; do
  case $file in
    BIG) path=$tmp/BIG.BBS cases=(utf8 html font ansi) ;;
    PAUSE) path=$tmp/PAUSE.BBS cases=(utf8 html ansi) ;;
    BULLETIN) path=$tmp/board/BULLETIN.BBS cases=(utf8 html json) ;;
  esac
  declare -A times=()
  for c in "${cases[@]}"; do timed "$c" "$path" >/dev/null; done  # warm-up
  for _ in $(seq "$runs"); do
    for c in "${cases[@]}"; do times[$c]+="$(timed "$c" "$path") "; done
  done
  echo
  echo "== $file ($(stat -c %s "$path") bytes)"
  printf '%-6s %10s %10s %14s %14s\n' case median ratio "RSS" "RSS 100 MB"
  reference=$(tr ' ' '\n' <<<"${times[utf8]}" | grep . | median)
  for c in "${cases[@]}"; do
    m=$(tr ' ' '\n' <<<"${times[$c]}" | grep . | median)
    ratio=$(echo "scale=2; $m / $reference" | bc)
    peak=$(rss "$c" "$path")
    peak100=-
    [ "$file" = BIG ] && peak100=$(rss "$c" "$tmp/HUGE.BBS")
    printf '%-6s %9.3fs %10.2f %11s KB %11s KB\n' "$c" "$m" "$ratio" "$peak" "$peak100"
    if [ "$c" != utf8 ]; then
      [ "$(echo "$ratio <= 2" | bc)" = 1 ] || { echo "  $c: more than 2 x the UTF-8 output's time"; status=1; }
      for r in "$peak" "$peak100"; do
        [ "$r" = - ] || [ "$r" -lt 8192 ] || { echo "  $c: peak RSS $r KB, not under 8 MB"; status=1; }
      done
    fi
  done
  unset times
done
echo
[ "$status" -eq 0 ] && echo "targets met: each export within 2 x the UTF-8 output's time, peak RSS under 8 MB" \
  || echo "a target was missed"
exit "$status"

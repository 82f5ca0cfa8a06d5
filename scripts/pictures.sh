#!/usr/bin/env bash
# Makes the README's pictures from the real programs' output, so that they
# stay true when the output changes: run it again then and commit the PNGs.
#
#   doc/status-screen.png  dayroll's status screen during the run on the
#                          example board, once it has read the day's callers
#   doc/bulletin.png       the bulletin that run wrote, as dayroll-view shows
#                          it to a caller, up to its @PAUSE@ prompt
#   doc/web-page.png       the same bulletin as the page dayroll-view --html
#                          makes of it, with its chart of the calls by hour,
#                          in headless Chromium
#
# Both screens are read from an 80 x 25 tmux terminal by the tests' reader of
# a terminal (dayroll_test_tmux_screen, tests/terminal), turned back into
# CP437 text with ANSI colours and drawn in the PC's font by ansilove; the page is a screenshot of Chromium with the PC's font of
# fonts-pc. The date is fixed (03/02/93, a minute before midnight), so the
# pictures change only when the programs do. Installs what a fresh Debian
# machine lacks. KEEP=1 keeps the work directory (the captured screens).
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/tools.sh
install_tools cmake make c++ gtest tmux libfaketime perl iconv ansilove chromium \
  /usr/share/fonts/pc/Px_IBM_VGA8.ttf

build="build-pictures"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYROLL_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target dayroll dayroll-view dayroll_test_tmux_screen \
  >/dev/null
dayroll=$PWD/$build/dayroll
view=$PWD/$build/src/view/dayroll-view
screen_tool=$PWD/$build/tests/terminal/dayroll_test_tmux_screen

work=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-pictures-XXXXXX")
[ -z "${KEEP:-}" ] || echo "work: $work"
socket=$work/tmux.sock
# The terminal, as the tool's usage says: start, show, end, keys, stop.
screen() {
  "$screen_tool" "$socket" "$@"
}
cleanup() {
  screen stop 2>/dev/null || true
  exec 3>&- || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "pictures.sh: $*" >&2
  exit 1
}

# The example board on the fixed day. Its log is a FIFO, so that dayroll
# waits for more with the day's callers on its screen.
board=$work/board
mkdir -p "$board"
cp example/dayroll.cfg "$board/"
sed -e 's#{TODAY}#03/02/93#g' -e 's#{YESTERDAY}#03/01/93#g' -e 's/$/\r/' example/ACTIVITY.TPL >"$work/ACTIVITY.LOG"
mkfifo "$board/ACTIVITY.LOG"
preload=$(faketime_library) || fail "libfaketime is not installed"

# Waits until the program on the terminal has ended with exit code 0.
ended() {
  local status
  status=$(screen end) || fail "the program did not end"
  [ "$status" = 0 ] || fail "the program ended with exit code $status"
  screen stop
}
# The terminal's screen, once it shows TEXT, as a PNG: the tool's cells
# (UTF-8; the 16 colours, bold as bright) back to CP437 text with the colours
# ansilove knows (the bright ones as bold; no screen here has a bright
# background).
picture() {
  screen show "$1" >"$work/screen.txt" || fail "the screen never showed '$1'"
  perl -CS -ne 'chomp; my ($text, $colours) = /^(.*)\t(.*)$/ or next;
    for my $i (0 .. length($text) - 1) {
      my ($fg, $bg) = map { /[0-9a-f]/ ? hex : undef } split //, substr($colours, 2 * $i, 2);
      $fg //= 7;
      $bg //= 0;
      print "\e[", $fg >= 8 ? "1;3" . ($fg - 8) : "22;3$fg", ";4", $bg & 7, "m", substr($text, $i, 1);
    }
    # ansilove goes to the next row by itself after the 80th column: a line
    # feed there would leave an empty row.
    print length($text) >= 80 ? "" : "\n"' <"$work/screen.txt" | iconv -f UTF-8 -t CP437 >"$work/screen.ans"
  ansilove -q -b 9 -o "$2" "$work/screen.ans" >/dev/null
  echo "wrote $2"
}

mkdir -p doc
screen start "$board" env LD_PRELOAD="$preload" FAKETIME="@1993-03-02 23:59:00" "$dayroll" BULLETIN.BBS
exec 3>"$board/ACTIVITY.LOG"  # waits until dayroll opens its log
cat "$work/ACTIVITY.LOG" >&3
picture "RITA MORENO" doc/status-screen.png
exec 3>&-  # the end of the log: dayroll writes the bulletin and ends
ended
grep -q "Compiled for" "$board/BULLETIN.BBS" || fail "dayroll wrote no complete bulletin"

screen start "$board" "$view" BULLETIN.BBS
picture "press any key" doc/bulletin.png
screen keys Enter
ended

# The page, as a reader's browser shows it: a profile of its own, nothing
# fetched, the sandbox left out only where Chromium refuses it (as root).
"$view" --html --title="Today's callers" "$board/BULLETIN.BBS" >"$work/callers.html"
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
chromium --headless=new "${sandbox[@]}" --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --disable-quic --user-data-dir="$work/chromium" \
  --hide-scrollbars --window-size=672,456 --screenshot="$PWD/doc/web-page.png" "file://$work/callers.html" \
  >/dev/null 2>&1 || fail "chromium took no screenshot of the page"
echo "wrote doc/web-page.png"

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
# Both screens are read from an 80 x 25 tmux terminal (capture-pane -e), turned
# back into CP437 text with ANSI colours and drawn in the PC's font by
# ansilove; the page is a screenshot of Chromium with the PC's font of
# fonts-pc. The date is fixed (03/02/93, a minute before midnight), so the
# pictures change only when the programs do. Installs what a fresh Debian
# machine lacks. KEEP=1 keeps the work directory (the captured screens).
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/tools.sh
install_tools cmake make c++ tmux libfaketime iconv ansilove chromium /usr/share/fonts/pc/Px_IBM_VGA8.ttf

build="build-pictures"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYROLL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target dayroll dayroll-view >/dev/null
dayroll=$PWD/$build/dayroll
view=$PWD/$build/src/view/dayroll-view

work=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-pictures-XXXXXX")
[ -z "${KEEP:-}" ] || echo "work: $work"
socket=$work/tmux.sock
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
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
fake="LD_PRELOAD='$preload' FAKETIME='@1993-03-02 23:59:00'"

# Runs COMMAND in the board's directory on a terminal of 80 x 25.
start() {
  tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 "cd '$board' && $1"
}
# Waits (10 s at most) until the terminal shows TEXT.
wait_for() {
  local _
  for _ in $(seq 100); do
    tmux -S "$socket" capture-pane -p 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  tmux -S "$socket" capture-pane -p 2>/dev/null || true
  fail "the screen never showed '$1'"
}
# Waits (10 s at most) until the program on the terminal has ended.
wait_end() {
  local _
  for _ in $(seq 100); do
    tmux -S "$socket" has-session 2>/dev/null || return 0
    sleep 0.1
  done
  fail "the program did not end"
}
# The terminal's screen as a PNG: tmux's cells (UTF-8, SGR colours) back to
# CP437 text with the colours ansilove knows (the bright ones as bold).
picture() {
  tmux -S "$socket" capture-pane -p -e -N >"$work/screen.txt"
  perl -pe 's/\e\[([0-9;]*)m/"\e[" . join(";", map {
      $_ >= 90 && $_ <= 97 ? "1;" . ($_ - 60)
    : $_ >= 30 && $_ <= 37 ? "22;$_"
    : $_ == 39 ? "22;37" : $_ == 49 ? "40" : $_ } split(m{;}, $1 eq "" ? "0" : $1)) . "m"/ge' \
    "$work/screen.txt" | iconv -f UTF-8 -t CP437 |
    # ansilove goes to the next row by itself after the 80th column: a line
    # feed there would leave an empty row.
    perl -ne 'chomp; (my $t = $_) =~ s/\e\[[0-9;]*m//g; print $_, length($t) >= 80 ? "" : "\n"' >"$work/screen.ans"
  ansilove -q -b 9 -o "$1" "$work/screen.ans" >/dev/null
  echo "wrote $1"
}

mkdir -p doc
start "$fake exec '$dayroll' BULLETIN.BBS"
exec 3>"$board/ACTIVITY.LOG"  # waits until dayroll opens its log
cat "$work/ACTIVITY.LOG" >&3
wait_for "RITA MORENO"
picture doc/status-screen.png
exec 3>&-  # the end of the log: dayroll writes the bulletin and ends
wait_end
grep -q "Compiled for" "$board/BULLETIN.BBS" || fail "dayroll wrote no complete bulletin"

start "exec '$view' BULLETIN.BBS"
wait_for "press any key"
picture doc/bulletin.png
tmux -S "$socket" send-keys Enter
wait_end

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

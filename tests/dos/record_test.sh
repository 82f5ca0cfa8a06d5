#!/usr/bin/env bash
# DAYROLL.COM with its standard output redirected, in DOSBox 0.74 (or
# where $DOS_EMULATOR and $DOS_DISK say: run_dos.sh), against the
# Linux binary's plain output on the same boards at the same date: the
# record must hold the same lines, one for one, as CP437 text with CR LF.
# What may differ: the clock's time, each system's words for a failure
# ("File not found" for "No such file or directory"), the path separator,
# and a control byte from the log, which the record shows as '?' where the
# Linux output shows its glyph. Also: a record that cannot be written (a
# full disk) changes nothing of the run; the screen is still drawn; /? and
# --version give DOS texts. Exit 77 (skipped) when a tool is missing.
#
#   record_test.sh LINUX_DAYROLL [WORK_DIR]
set -euo pipefail
export LC_ALL=C  # the records are CP437 bytes
. "$(dirname "$0")/common.sh"
dos_test_args 'LINUX_DAYROLL [WORK_DIR]' "$@"
tools=(libfaketime)
[ "$(id -u)" -eq 0 ] && tools+=(setpriv)
need_emulator_tools "${tools[@]}"
preload=$(faketime_library)

# The read-only bulletin runs both builds as another user.
as_other_user

[ -n "$made_work" ] || rm -rf "${work:?}"/*
chmod 755 "$work"
reachable_work record
build_dos "$work"
failures=0
cp "$linux" "$work/dayroll-linux"
linux=$work/dayroll-linux
# The clock runs 10 times fast on both sides: the titles' 1.5 s pass quickly.
clock="1993-03-02 10:15:00 x10"

# ---- The boards ---------------------------------------------------------
# Each board: a folder for each side (NAME-dos, NAME-linux) with the same
# files, its command tail in DOS's form (the Linux side gets / for \), and
# the exit code it must end with.
names=()
board() {  # board NAME EXPECTED_CODE ARGS
  names+=("$1")
  mkdir -p "$work/$1-dos" "$work/$1-linux"
  printf '%s' "$3" >"$work/$1.args"
  echo "$2" >"$work/$1.expect"
}
put() {  # put NAME FILE: standard input into FILE on both sides
  tee "$work/$1-dos/$2" >"$work/$1-linux/$2"
}
config() { printf '%s\r\n%s\r\n' "$2" "${3:-THE RECORD BOARD}" | put "$1" dayroll.cfg; }

# The example board's log and today's callers whose lines carry what a
# terminal or TYPE would act on: the terminal suite's escapes and bell, the
# scan suite's ESC, BEL and backspace, a form feed, a tab, and a Ctrl-Z
# that ends the log inside the last line.
board HOSTILE 0 BULL.BBS
config HOSTILE ACTIVITY.LOG
{
  example_log
  printf '10:15 \e[2J\e]0;OWNED\a\e[10;10H\e[?25h\ec\x9b2J\x01\x0e\x7fAB\bC [5] - TOWN at 2400 bps 03/02/93\r\n'
  printf '10:15 \e[2J\aX\bY [1] - TOWN at 2400 bps 03/02/93\r\n'
  printf '10:20 FORM\x0cFEED\tTAB [2] - \xb0\xdb CITY at 9600 bps 03/02/93\r\n'
  printf '10:30 LAST [3] - END\x1a OF IT at 2400 bps 03/02/93\r\n'
} | put HOSTILE ACTIVITY.LOG

# No dayroll.cfg: the not-found lines and the line that names the file.
board NOCFG 1 BULL.BBS

# An LF-only dayroll.cfg: its first 14 bytes, the LF among them, are the
# log's name, which the reason line shows.
board LFCFG 1 BULL.BBS
printf 'ACTIVITY.LOG\nTHE BOARD\n' | put LFCFG dayroll.cfg
example_log | put LFCFG ACTIVITY.LOG

# A log that is not there.
board NOLOG 1 BULL.BBS
config NOLOG NOSUCH.LOG

# No argument: the usage and nothing more.
board NOARG 1 ''
config NOARG ACTIVITY.LOG

# The bulletin in a folder that does not exist: the usage, then why.
board NODIR 1 'NODIR\BULL.BBS'
config NODIR ACTIVITY.LOG
example_log | put NODIR ACTIVITY.LOG

# A read-only bulletin (mode 0444; both builds run as an unprivileged user).
if [ ${#as_user[@]} -gt 0 ]; then
  board RDONLY 1 BULL.BBS
  config RDONLY ACTIVITY.LOG
  example_log | put RDONLY ACTIVITY.LOG
  printf 'YESTERDAY\x27S BULLETIN\r\n' | put RDONLY BULL.BBS
  chmod 444 "$work/RDONLY-dos/BULL.BBS" "$work/RDONLY-linux/BULL.BBS"
fi

# Two nights appended to one record (>>): each starts with its own date.
board APPEND 0 BULL.BBS
config APPEND ACTIVITY.LOG
example_log | put APPEND ACTIVITY.LOG

[ ${#as_user[@]} -gt 0 ] && chown -R 65534:65534 "$work"

# ---- The Linux side -----------------------------------------------------
linux_run() {  # linux_run NAME: the plain output appended to NAME-linux.rec
  local args code=0
  # shellcheck disable=SC1003 # tr's '\\' is one backslash
  args=$(tr '\\' / <"$work/$1.args")
  linux_at "$clock"
  # shellcheck disable=SC2086
  (cd "$work/$1-linux" && exec "${as_user[@]}" "${faked[@]}" "$linux" $args) \
    >>"$work/$1-linux.rec" 2>&1 </dev/null || code=$?
  echo "$code" >"$work/$1-linux.code"
}

# ---- The DOS side -------------------------------------------------------
# All boards in one session: each run's ERRORLEVEL goes to CODE.TXT in its
# folder through a batch file of its own (a redirection on an IF line
# would make the file whether or not the IF holds).
session=$work/session
mkdir -p "$session"
cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$session/"
for code in 0 1 2; do printf 'ECHO %s >CODE.TXT\r\n' "$code" >"$session/E$code.BAT"; done
errorlevel() {
  printf 'IF NOT ERRORLEVEL 1 CALL C:\\E0.BAT\r\nIF ERRORLEVEL 1 CALL C:\\E1.BAT\r\nIF ERRORLEVEL 2 CALL C:\\E2.BAT\r\n'
}
: >"$session/ALL.BAT"
for name in "${names[@]}"; do
  mv "$work/$name-dos" "$session/$name"
  runs=1
  [ "$name" = APPEND ] && runs=2
  for ((i = 0; i < runs; i++)); do
    linux_run "$name"
    printf 'CD \\%s\r\nC:\\DAYROLL.COM %s >>REC.TXT\r\n' "$name" "$(cat "$work/$name.args")" >>"$session/ALL.BAT"
    errorlevel >>"$session/ALL.BAT"
  done
done
printf 'CD \\\r\n' >>"$session/ALL.BAT"
[ -n "${DOSBOX_AS_USER:-}" ] && chown -R "$DOSBOX_AS_USER" "$session"
DOSBOX_TIMEOUT=${DOSBOX_TIMEOUT:-120} DOSBOX_RESULTS=$work/session-results \
  "$here/run_dos.sh" "$session" 'CALL ALL.BAT' "$clock" >"$work/session.log" 2>&1 ||
  { echo "FAIL the DOS session: $(grep -v '^results in' "$work/session.log" | tail -n 1)"; exit 1; }

# ---- The comparison -----------------------------------------------------
# The Linux output in the record's terms: every glyph of a byte below 20h
# a '?', the rest back to CP437 bytes (the table of cp437.cpp).
to_record_terms() {
  perl -e '
    open my $t, "<", $ARGV[0] or die; my $src = do { local $/; <$t> };
    my @low = ($src =~ /kLow\[32\] = \{(.*?)\};/s)[0] =~ /0x([0-9A-Fa-f]+)/g;
    my @high = ($src =~ /kHigh\[128\] = \{(.*?)\};/s)[0] =~ /0x([0-9A-Fa-f]+)/g;
    my %byte;
    $byte{hex $low[$_]} = "?" for 1 .. 31;
    $byte{hex $high[$_]} = chr(128 + $_) for 0 .. 127;
    $byte{0x2302} = chr(0x7F);
    open my $in, "<:encoding(UTF-8)", $ARGV[1] or die;
    binmode STDOUT;
    while (my $line = <$in>) {
      chomp $line;
      print join("", map { exists $byte{ord $_} ? $byte{ord $_} : $_ } split //, $line), "\n";
    }' "$root/src/terminal/cp437.cpp" "$1"
}
# Both sides alike: the clock's time masked, / for \, and the system's
# words for a failure in Linux's.
normalize() {
  sed -e 's/^\(Run started 1993-03-02 \)[0-9:]*$/\1TIME/' -e 's/^It is now  [0-9:.]*$/It is now  TIME/' \
    -e 's#\\#/#g' -e 's/: File not found$/: No such file or directory/' \
    -e 's/: Path not found$/: No such file or directory/' -e 's/: Access denied$/: Permission denied/'
}
for name in "${names[@]}"; do
  dos=$session/$name
  rec=$dos/REC.TXT
  expect=$(cat "$work/$name.expect")
  check "$name: exit code on Linux" "$expect" "$(cat "$work/$name-linux.code")"
  check "$name: ERRORLEVEL on DOS" "$expect" "$(tr -dc 0-9 <"$dos/CODE.TXT" 2>/dev/null || true)"
  if [ ! -s "$rec" ]; then
    check "$name: a record" "some lines" "$(stat -c '%s bytes' "$rec" 2>/dev/null || echo "no file")"
    continue
  fi
  # CR LF after every line, no other CR or LF, no control byte at all.
  check "$name: CR LF lines only" 0 "$(perl -0777 -ne 's/\r\n//g; print tr/\x00-\x1f//' "$rec")"
  check "$name: the record ends its last line" " 0d 0a" "$(tail -c 2 "$rec" | od -An -tx1)"
  tr -d '\r' <"$rec" | normalize >"$work/$name-dos.lines"
  to_record_terms "$work/$name-linux.rec" | normalize >"$work/$name-linux.lines"
  if cmp -s "$work/$name-dos.lines" "$work/$name-linux.lines"; then
    echo "ok   $name: the same lines as on Linux ($(wc -l <"$work/$name-dos.lines"))"
  else
    echo "FAIL $name: the record and the Linux output differ (DOS <, Linux >):"
    { diff "$work/$name-dos.lines" "$work/$name-linux.lines" || true; } | sed "s/^/      /" | head -n 20
    failures=$((failures + 1))
  fi
  # shellcheck disable=SC1003 # tr's '\\' is one backslash
  bulletin=$(cut -d' ' -f1 <"$work/$name.args" | tr '\\' /)
  if [ "$expect" = 0 ]; then
    if cmp -s "$dos/$bulletin" "$work/$name-linux/$bulletin"; then
      echo "ok   $name: the same bulletin"
    else
      echo "FAIL $name: the bulletins differ"
      failures=$((failures + 1))
    fi
  fi
done
check "APPEND: two dated runs in one record" 2 "$(grep -c '^Run started 1993-03-02 ' "$session/APPEND/REC.TXT")"
# Spelled out, as the record holds it: ESC, BEL, 01h, 0Eh and the backspace
# each a '?'; 9Bh and 7Fh are glyphs on the PC, kept.
check "HOSTILE: each control byte a '?'" 1 "$(perl -ne '$n++ if index($_,
  "10:15 ?[2J?]0;OWNED??[10;10H?[?25h?c\x9b2J??\x7fAB?C [5] - TOWN\r\n") == 0; END { print $n + 0 }' \
  "$session/HOSTILE/REC.TXT")"

# ---- The screen is still drawn, and keeps exactly its own lines --------
# A run that fails under the title, redirected: the screen shows the
# not-found lines and the report, the record also says which file and why.
screen=$work/screen
mkdir -p "$screen"
cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$screen/"
[ -n "${DOSBOX_AS_USER:-}" ] && chown -R "$DOSBOX_AS_USER" "$screen"
code=$(DOSBOX_RESULTS=$work/screen-results "$here/run_dos.sh" "$screen" 'DAYROLL.COM BULL.BBS >REC.TXT' "$clock" | tail -n 1)
check "screen: exit code" 1 "$code"
shown=$(cat "$work/screen-results/screen.txt")
check "screen: the title" 2 "$(grep -c '^ *Dayroll v1.1$' <<<"$shown")"
check "screen: the not-found message" 1 "$(grep -c '^Cannot find File!...Read the DOCS!$' <<<"$shown")"
check "screen: the report" 1 "$(grep -c '^Exit Code = 1$' <<<"$shown")"
check "screen: no reason line of its own" 0 "$(grep -c 'dayroll.cfg' <<<"$shown" || true)"
check "screen: the reason in the record" 1 "$(grep -c '^dayroll.cfg: File not found' "$screen/REC.TXT")"

# ---- A break --------------------------------------------------------------
# Ctrl-C during the title (BREAKIN types it 20 ticks on, the title stands
# 27): the record ends as the screen does, with "^C" and the exit report.
brk=$work/break
mkdir -p "$brk"
cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$session/APPEND/dayroll.cfg" "$session/APPEND/ACTIVITY.LOG" "$brk/"
[ -n "${DOSBOX_AS_USER:-}" ] && chown -R "$DOSBOX_AS_USER" "$brk"
code=$(DOSBOX_RESULTS=$work/break-results "$here/run_dos.sh" "$brk" \
  'D:\BREAKIN.COM 20'$'\n''DAYROLL.COM BULL.BBS >REC.TXT' '1993-03-02 10:15:00' | tail -n 1)
check "break: ERRORLEVEL 255" 255 "$code"
check "break: the record's last lines" "^C|Program Halted!|Exit Code = 255|" \
  "$(tail -n 3 "$brk/REC.TXT" | tr -d '\r' | tr '\n' '|')"
first=$(head -n 1 "$brk/REC.TXT" | cut -c 1-28)
# DOSBox-X's clock starts a second before the time it is given: there the
# minute before is the start too.
if [ "${DOS_EMULATOR:-dosbox}" = dosbox-x ] && [ "$first" = "Run started 1993-03-02 10:14" ]; then
  first="Run started 1993-03-02 10:15"
fi
check "break: the record's first line" "Run started 1993-03-02 10:15" "$first"

# ---- A record that cannot be written -----------------------------------
# The record is the host's /dev/full: DOSBox's writes to it fail once its
# own buffer of a few KB is full, so a busy night's record (1,000 callers)
# meets short writes; the run must still end with 0 and the whole bulletin.
full=$work/full
mkdir -p "$full" "$work/full-linux"
cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$full/"
full_config() { printf 'ACTIVITY.LOG\r\nTHE RECORD BOARD\r\n' >"$1/dayroll.cfg"; }
full_config "$full"
full_config "$work/full-linux"
callers 1000 | tee "$work/full-linux/ACTIVITY.LOG" >"$full/ACTIVITY.LOG"
ln -s /dev/full "$full/REC.TXT"
[ -n "${DOSBOX_AS_USER:-}" ] && chown -R "$DOSBOX_AS_USER" "$full"
code=$(DOSBOX_RESULTS=$work/full-results "$here/run_dos.sh" "$full" 'DAYROLL.COM BULL.BBS >REC.TXT' "$clock" | tail -n 1)
check "full: exit code" 0 "$code"
linux_at "$clock"
(cd "$work/full-linux" && "${faked[@]}" "$linux" BULL.BBS >/dev/null 2>&1 </dev/null) || true
if cmp -s "$full/BULL.BBS" "$work/full-linux/BULL.BBS"; then echo "ok   full: the whole bulletin"; else
  echo "FAIL full: the bulletin is not the Linux one"
  failures=$((failures + 1))
fi
check "full: the screen closed as after any complete run" "" "$(tr -d ' \n' <"$work/full-results/screen.txt")"

# ---- The record redirected into the bulletin itself -------------------
# DAYROLL BULL.BBS >BULL.BBS and >>BULL.BBS, over an old bulletin shorter
# than, as long as and longer than tonight's: each run must end with 1, as
# on Linux. Where the kernel tells which file a handle reached (FreeDOS)
# the run refuses before it writes anything, as the Linux program does:
# the bulletin is then the Linux one byte for byte (the old one kept with
# >>, the shell's empty file with >), and the screen says why. DOSBox tells
# nothing of the kind; its runs end at a read-back instead.
into=$work/into
mkdir -p "$into" "$work/into-new"
cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$session"/E?.BAT "$into/"
into_board() {  # into_board DIR: dayroll.cfg and the example log in DIR
  mkdir -p "$1"
  printf 'ACTIVITY.LOG\r\nTHE RECORD BOARD\r\n' >"$1/dayroll.cfg"
  example_log >"$1/ACTIVITY.LOG"
}
into_board "$work/into-new"
(cd "$work/into-new" && env -u FAKETIME_SHARED LD_PRELOAD="$preload" FAKETIME="@$clock" \
  ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 "$linux" BULL.BBS >/dev/null 2>&1 </dev/null) || true
tonight=$work/into-new/BULL.BBS
# Into a device (NUL): no file of the run's, a night like any other. The
# first run: the screen of those after it is looked at.
into_board "$into/WNUL"
{
  printf 'CD \\WNUL\r\nC:\\DAYROLL.COM BULL.BBS >NUL\r\n'
  errorlevel
} >"$into/ALL.BAT"
into_names=()
for way in 1 2; do  # 1 is >, 2 is >>
  for old in SHORT EQUAL LONG; do
    name=W$way${old:0:1}
    into_names+=("$name")
    into_board "$into/$name"
    case $old in
      SHORT) printf 'YESTERDAY\x27S BULLETIN\r\n' >"$into/$name/BULL.BBS" ;;
      EQUAL) tr 'A-Za-z' 'a-zA-Z' <"$tonight" >"$into/$name/BULL.BBS" ;;
      LONG) cat "$tonight" "$tonight" >"$into/$name/BULL.BBS" ;;
    esac
    redirect=$([ "$way" = 1 ] && echo '>' || echo '>>')
    echo "$redirect" >"$work/$name.redirect"
    cp -r "$into/$name" "$work/$name-linux"
    code=0
    (cd "$work/$name-linux" && env -u FAKETIME_SHARED LD_PRELOAD="$preload" FAKETIME="@$clock" \
      ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 sh -c "exec \"\$0\" BULL.BBS $redirect BULL.BBS" "$linux" \
      2>"$work/$name-linux.err" </dev/null) || code=$?
    check "into the bulletin, $redirect over an old one, ${old,,}: exit code on Linux" 1 "$code"
    printf 'CD \\%s\r\nC:\\DAYROLL.COM BULL.BBS %sBULL.BBS\r\n' "$name" "$redirect" >>"$into/ALL.BAT"
    errorlevel >>"$into/ALL.BAT"
  done
done
# Into the log (>>): there the record is only left out; the run goes on.
into_board "$into/WLOG"
cp -r "$into/WLOG" "$work/WLOG-linux"
code=0
(cd "$work/WLOG-linux" && env -u FAKETIME_SHARED LD_PRELOAD="$preload" FAKETIME="@$clock" \
  ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 "$linux" BULL.BBS >>ACTIVITY.LOG 2>/dev/null </dev/null) || code=$?
check "into the log: exit code on Linux" 0 "$code"
{
  printf 'CD \\WLOG\r\nC:\\DAYROLL.COM BULL.BBS >>ACTIVITY.LOG\r\n'
  errorlevel
  printf 'CD \\\r\n'
} >>"$into/ALL.BAT"
[ -n "${DOSBOX_AS_USER:-}" ] && chown -R "$DOSBOX_AS_USER" "$into"
DOSBOX_RESULTS=$work/into-results "$here/run_dos.sh" "$into" 'CALL ALL.BAT' "$clock" >"$work/into.log" 2>&1 || {
  echo "FAIL into the bulletin: the DOS session: $(grep -v '^results in' "$work/into.log" | tail -n 1)"
  failures=$((failures + 1))
}
for name in "${into_names[@]}"; do
  redirect=$(cat "$work/$name.redirect")
  what="into the bulletin, $redirect over $name"
  check "$what: ERRORLEVEL" 1 "$(tr -dc 0-9 <"$into/$name/CODE.TXT" 2>/dev/null || true)"
  if [ "${DOS_EMULATOR:-dosbox}" = freedos ]; then
    check "$what: the bulletin as Linux leaves it" "$(od -An -tx1 "$work/$name-linux/BULL.BBS" | md5sum)" \
      "$(od -An -tx1 "$into/$name/BULL.BBS" | md5sum)"
  fi
done
check "into NUL: ERRORLEVEL" 0 "$(tr -dc 0-9 <"$into/WNUL/CODE.TXT" 2>/dev/null || true)"
check "into NUL: the bulletin as on Linux" "$(od -An -tx1 "$tonight" | md5sum)" \
  "$(od -An -tx1 "$into/WNUL/BULL.BBS" | md5sum)"
if [ "${DOS_EMULATOR:-dosbox}" = freedos ]; then
  check "into the log: ERRORLEVEL" 0 "$(tr -dc 0-9 <"$into/WLOG/CODE.TXT" 2>/dev/null || true)"
  for file in ACTIVITY.LOG BULL.BBS; do
    check "into the log: $file as on Linux" "$(od -An -tx1 "$work/WLOG-linux/$file" | md5sum)" \
      "$(od -An -tx1 "$into/WLOG/$file" | md5sum)"
  done
  check "into the bulletin: the screen says why" yes \
    "$(grep -q '^dayroll: BULL.BBS: it is standard output$' "$work/into-results/screen.txt" && echo yes || echo no)"
fi

# ---- /? and --version ---------------------------------------------------
# Each spelling answered with the DOS text on standard output, ERRORLEVEL
# 0, nothing else read or written.
options=$work/options
mkdir -p "$options"
cp "$DAYROLL_DOS_BUILD/DAYROLL.COM" "$options/"
spellings=('/?' /h /H '-?' --help --HELP --version --VERSION)  # quoted: /? and -? are globs
{
  for ((i = 0; i < ${#spellings[@]}; i++)); do
    printf 'DAYROLL.COM %s >A%d.TXT\r\n' "${spellings[$i]}" "$i"
    printf 'IF ERRORLEVEL 1 CALL C:\\BAD.BAT\r\n'
  done
} >"$options/ALL.BAT"
printf 'ECHO bad >>BAD.TXT\r\n' >"$options/BAD.BAT"
[ -n "${DOSBOX_AS_USER:-}" ] && chown -R "$DOSBOX_AS_USER" "$options"
DOSBOX_RESULTS=$work/options-results "$here/run_dos.sh" "$options" 'CALL ALL.BAT' "$clock" >/dev/null
check "options: ERRORLEVEL 0 each" no "$([ -e "$options/BAD.TXT" ] && echo "$(wc -l <"$options/BAD.TXT") not 0" || echo no)"
check "options: no other file" "A0.TXT A1.TXT A2.TXT A3.TXT A4.TXT A5.TXT A6.TXT A7.TXT ALL.BAT BAD.BAT DAYROLL.COM" \
  "$(cd "$options" && printf '%s\n' * | tr '\n' ' ' | sed 's/ $//')"
for i in 1 2 3 4 5; do check "options: ${spellings[$i]} as /?" "$(od -An -tx1 <"$options/A0.TXT")" "$(od -An -tx1 <"$options/A$i.TXT")"; done
check "options: --VERSION as --version" "$(od -An -tx1 <"$options/A6.TXT")" "$(od -An -tx1 <"$options/A7.TXT")"
help=$(tr -d '\r' <"$options/A0.TXT")
check "help: CR LF lines only" 0 "$(perl -0777 -ne 's/\r\n//g; print tr/\r\n//' "$options/A0.TXT")"
check "help: fits one screen" yes "$([ "$(wc -l <<<"$help")" -le 23 ] && [ "$(awk '{ if (length > m) m = length } END { print m }' <<<"$help")" -le 79 ] && echo yes || echo no)"
for want in 'DAYROLL bulletin-path' 'DAYROLL.CFG' '14 characters' '30 characters' 'ERRORLEVEL' '255' \
  'Ctrl-C' 'Ctrl-Break' 'README.TXT'; do
  check "help: says $want" yes "$(grep -qF -- "$want" <<<"$help" && echo yes || echo no)"
done
check "help: nothing of Linux" 0 "$(grep -Ec 'man dayroll|/usr/share|dayroll\.cfg' <<<"$help" || true)"
version=$(sed -n 's/^project(dayroll VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
check "version: the first line" "DAYROLL $version for DOS" "$(tr -d '\r' <"$options/A6.TXT" | head -n 1)"
check "version: names LICENSE.TXT" 1 "$(grep -c 'LICENSE.TXT' "$options/A6.TXT")"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the runs are in $work"
  exit 1
fi
echo "all checks passed"
[ -z "$made_work" ] || rm -rf "$work"

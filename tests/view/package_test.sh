#!/usr/bin/env bash
# The Debian packages dpkg-buildpackage made (tests/package/fresh_build_test.sh
# runs this on them): unpacked into a root of their own, their fields and
# files checked, and the dayroll in it run on a board, the way a sysop would
# after installing them.
# Usage: package_test.sh DAYROLL_DEB DAYROLL_DOS_DEB SOURCE_DIR
set -euo pipefail
deb=$1
dos_deb=$2
source_dir=$3

# dayroll answers --help and --version once src/app/ handles them: set this
# to yes then, and the checks of those answers below are run too.
dayroll_options_wired=yes

. "$source_dir/scripts/tools.sh"
require_tools dpkg-deb readelf unzip

work=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# The project's one version, from project().
version=$(sed -n 's/^project(dayroll VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in project() of CMakeLists.txt"

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libc6*libstdc++6* | *libstdc++6*libc6*) ;;
  *) fail "Depends names libc6 and libstdc++6: '$depends'" ;;
esac
suggests=$(dpkg-deb -f "$deb" Suggests)
[ "$suggests" = "ansilove, dayroll-dos, dosbox, fonts-pc" ] || fail "Suggests '$suggests'"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
# FILE|PACKAGE|ARCHITECTURE, each of the project's version
while IFS='|' read -r file package architecture; do
  [ "$(dpkg-deb -f "$file" Package)" = "$package" ] || fail "$file is not $package"
  [ "$(dpkg-deb -f "$file" Architecture)" = "$architecture" ] || fail "$package is for $(dpkg-deb -f "$file" Architecture)"
  [ "$(dpkg-deb -f "$file" Version)" = "$version" ] || fail "$package is version $(dpkg-deb -f "$file" Version), not $version"
done <<EOF2
$deb|dayroll|$(dpkg-deb -f "$deb" Architecture)
$dos_deb|dayroll-dos|all
EOF2
[ "$(dpkg-deb -f "$deb" Architecture)" != all ] || fail "dayroll is for all architectures: it has programs"

root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$dos_deb" "$root"
for f in usr/bin/dayroll usr/bin/dayroll-view; do
  [ -x "$root/$f" ] || fail "$f is not installed"
  # Stripped as Debian strips, and built with its hardening (lintian does not
  # insist on all of it). Each readelf's output is taken whole: grep -q
  # leaving a pipe early fails it (pipefail).
  elf=$root/$f
  sections=$(readelf -S -W "$elf")
  grep -qE '\] \.comment ' <<<"$sections" && fail "$f keeps its .comment section"
  grep -qE '\] \.symtab ' <<<"$sections" && fail "$f is not stripped"
  header=$(readelf -h "$elf")
  dynamic=$(readelf -d "$elf")
  segments=$(readelf -l -W "$elf")
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q 'Type: *DYN' <<<"$header" || fail "$f is not position-independent"
  grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "$f is not a PIE"
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "$f is not linked with -z now"
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$f has no RELRO segment"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$f is built without the stack protector"
done

# The licence: LICENSE word for word in the machine-readable copyright file.
copyright=$root/usr/share/doc/dayroll/copyright
[ -f "$copyright" ] || fail "no /usr/share/doc/dayroll/copyright"
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not machine-readable"
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qx "Copyright: $holder" "$copyright" || fail "copyright does not name '$holder'"
sed -n '/^Permission/,$p' "$source_dir/LICENSE" >"$work/license.txt"
# The licence's text follows its License line, one space in, "." for an empty line.
awk 'text && /^ / { print; next } { text = 0 } /^License: Expat$/ { text = 1 }' "$copyright" | sed -e 's/^ //' -e 's/^\.$//' >"$work/copyright.txt"
diff -u "$work/license.txt" "$work/copyright.txt" >"$work/license.diff" ||
  { cat "$work/license.diff"; fail "the copyright file's licence text is not LICENSE's"; }
changelog=$root/usr/share/doc/dayroll/changelog.gz
[ -f "$changelog" ] || fail "no changelog.gz"
zcat "$changelog" >"$work/changelog"
head -n 1 "$work/changelog" | grep -q "^dayroll ($version) " || fail "the changelog's latest entry is not $version"

for page in man1/dayroll.1 man1/dayroll-view.1 man1/dayroll-nightly.1 man5/dayroll.cfg.5; do
  f=$root/usr/share/man/$page.gz
  name=$(basename "$page")
  [ -f "$f" ] || fail "$f is not installed"
  zcat "$f" >"$work/$name"
  head -n 1 "$work/$name" | grep -q "\"dayroll $version\"" || fail "$name does not say version $version"
  # The page is read back the way man would, by each formatter there is.
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$work/$name" 2>&1)
    [ -z "$warnings" ] || fail "$name: $warnings"
    text=$(groff -man -Tutf8 -P-cbou "$work/$name" 2>/dev/null)
    case $name in
      *.1) grep -q "EXIT STATUS" <<<"$text" || fail "$name has no EXIT STATUS" ;;
    esac
  fi
  if command -v mandoc >/dev/null; then
    warnings=$(mandoc -Tlint -W warning "$work/$name" 2>&1) || fail "$name: $warnings"
  fi
done
# dayroll(1) leads to the configuration's page.
grep -q '^\.BR dayroll\.cfg (5)' "$work/dayroll.1" || fail "dayroll.1 does not list dayroll.cfg(5)"

# The nightly script, and the examples a board starts from.
[ -x "$root/usr/bin/dayroll-nightly" ] || fail "usr/bin/dayroll-nightly is not installed"
head -n 1 "$root/usr/bin/dayroll-nightly" | grep -qx '#!/bin/sh' || fail "dayroll-nightly is not a /bin/sh script"
[ -f "$root/usr/share/doc/dayroll/examples/publish.sh" ] || fail "no examples/publish.sh"
printf 'ACTIVITY.LOG\r\n' | cmp -s -n 14 - "$root/usr/share/doc/dayroll/examples/dayroll.cfg" ||
  fail "examples/dayroll.cfg does not start with a CR LF line naming ACTIVITY.LOG"

# The systemd units where bookworm's systemd and debhelper keep a package's
# units, never enabled by it (templates, and no maintainer script names
# them), and units systemd accepts once the program they start is where the
# package puts it.
units=$root/lib/systemd/system
for unit in dayroll@.service dayroll@.timer dayroll-failed@.service; do
  [ -f "$units/$unit" ] || fail "no /lib/systemd/system/$unit"
done
[ ! -e "$root/usr/lib/systemd/system" ] || fail "units in /usr/lib/systemd/system: $(ls "$root/usr/lib/systemd/system")"
[ ! -e "$root/etc/systemd" ] || fail "the package enables a unit: $(find "$root/etc/systemd")"
mkdir -p "$work/control"
dpkg-deb -e "$deb" "$work/control"
mapfile -t scripts < <(find "$work/control" -name 'p*' -type f)
! grep 'dayroll@\|deb-systemd-helper\|systemctl' "${scripts[@]}" || fail "a maintainer script starts or enables a unit"
if command -v systemd-analyze >/dev/null; then
  mkdir -p "$work/units"
  sed "s#/usr/bin/dayroll#$root/usr/bin/dayroll#" "$units/dayroll@.service" >"$work/units/dayroll@.service"
  cp "$units/dayroll@.timer" "$units/dayroll-failed@.service" "$work/units/"
  ln -s dayroll@.service "$work/units/dayroll@srv-bbs.service"
  ln -s dayroll@.timer "$work/units/dayroll@srv-bbs.timer"
  ln -s dayroll-failed@.service "$work/units/dayroll-failed@dayroll@srv-bbs.service.service"
  (cd "$work/units" && systemd-analyze verify --man=no ./dayroll@srv-bbs.timer ./dayroll@srv-bbs.service \
    ./dayroll-failed@dayroll@srv-bbs.service.service) >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log"; fail "systemd-analyze verify"; }
fi

# The user the service runs as is the system user the package makes: its
# sysusers.d file, which the postinst hands to systemd-sysusers, gives the
# root's passwd a system user with no login.
user=$(sed -n 's/^User=//p' "$units/dayroll@.service")
sysusers=$root/usr/lib/sysusers.d/dayroll.conf
[ -f "$sysusers" ] || fail "no /usr/lib/sysusers.d/dayroll.conf"
grep -q "systemd-sysusers .*dayroll.conf" "$work/control/postinst" || fail "the postinst does not make the users of dayroll.conf"
grep -qE "^u $user " "$sysusers" || fail "dayroll.conf makes no user '$user'"
# Purging keeps the user, and so the boards' files stay its own.
! grep 'userdel\|deluser' "${scripts[@]}" || fail "a maintainer script removes a user"
if command -v systemd-sysusers >/dev/null; then
  mkdir -p "$root/etc"
  systemd-sysusers --root="$root" >"$work/sysusers.log" 2>&1 || { cat "$work/sysusers.log"; fail "systemd-sysusers"; }
  IFS=: read -r name _ uid _ _ _ shell <<<"$(grep "^$user:" "$root/etc/passwd")" || true
  [ "${name:-}" = "$user" ] || fail "systemd-sysusers made no user $user: $(cat "$root/etc/passwd")"
  { [ "$uid" -lt 1000 ] && [ "$uid" -gt 0 ]; } || fail "$user has uid $uid, not a system user's"
  case $shell in */nologin | */false) ;; *) fail "$user may log in ($shell)" ;; esac
fi

# The examples folder of the sources, every file of it, in the examples.
if [ -d "$source_dir/packaging/examples" ]; then
  for f in "$source_dir"/packaging/examples/*; do
    name=$(basename "$f")
    examples=$root/usr/share/doc/dayroll/examples
    [ -f "$examples/$name" ] || [ -f "$examples/$name.gz" ] || fail "packaging/examples/$name is not in the examples"
  done
fi

# The viewer answers --help and --version as GNU tools do: on standard
# output, exit 0, whatever else stands on the line.
view=$root/usr/bin/dayroll-view
while IFS='|' read -r line first; do
  status=0
  # shellcheck disable=SC2086  # the words are the arguments
  "$view" $line >"$work/out" 2>"$work/err" || status=$?
  { [ "$status" -eq 0 ] && [ ! -s "$work/err" ]; } || fail "dayroll-view $line: exit $status, $(cat "$work/err")"
  head -n 1 "$work/out" | grep -qxE "$first" || fail "dayroll-view $line: $(head -n 1 "$work/out")"
done <<EOF2
--help|Usage: dayroll-view .*
--version|dayroll-view \(dayroll\) ${version//./\\.}
NOFILE --help|Usage: dayroll-view .*
--version --help|dayroll-view \(dayroll\) .*
EOF2
status=0
"$view" --colour BULLETIN.BBS >"$work/out" 2>"$work/err" || status=$?
{ [ "$status" -eq 1 ] && grep -q "unrecognized option '--colour'" "$work/err" && grep -q -- "--help" "$work/err"; } ||
  fail "dayroll-view --colour: exit $status, $(cat "$work/err")"

# A board whose log has one caller today. The date is the wall clock's, so
# a run that straddles midnight is tried again.
board=$work/board
mkdir -p "$board"
printf 'ACTIVITY.LOG\r\nPACKAGE TEST BBS\r\n' >"$board/dayroll.cfg"
for _ in 1 2; do
  today=$(date +%m/%d/%y)
  printf '10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps %s\r\n' "$today" >"$board/ACTIVITY.LOG"
  printf '10:20 Logoff: JANE DOE, 5 minutes %s\r\n' "$today" >>"$board/ACTIVITY.LOG"
  status=0
  (cd "$board" && "$root/usr/bin/dayroll" BULLETIN.BBS </dev/null >"$work/run.log" 2>&1) || status=$?
  [ "$(date +%m/%d/%y)" = "$today" ] && break
done
[ "$status" -eq 0 ] || { cat "$work/run.log"; fail "dayroll exited with $status"; }
{ [ -f "$board/calls.dat" ] && [ ! -s "$board/calls.dat" ]; } || fail "calls.dat is not there, empty"
grep -q "JANE DOE" "$board/BULLETIN.BBS" || fail "no row for today's caller"
grep -q "Calls For@6B@ $today" "$board/BULLETIN.BBS" || fail "no count for $today"
grep -q "Compiled for PACKAGE TEST BBS" "$board/BULLETIN.BBS" || fail "no board name"

# And the installed viewer reads it back.
(cd "$board" && "$view" BULLETIN.BBS >"$work/view.txt") || fail "dayroll-view"
grep -q "10:15.*JANE DOE" "$work/view.txt" || fail "dayroll-view does not show the row"

# Only an argument that is exactly --help or --version is an option: any
# other is the bulletin's path, used as given.
(cd "$board" && "$root/usr/bin/dayroll" --Help </dev/null >"$work/run.log" 2>&1) || fail "dayroll --Help: $(cat "$work/run.log")"
grep -q "JANE DOE" "$board/--Help" || fail "dayroll --Help did not write the bulletin --Help"
if [ "$dayroll_options_wired" = yes ]; then
  empty=$work/empty
  mkdir -p "$empty"
  for option in --help --version; do
    status=0
    (cd "$empty" && "$root/usr/bin/dayroll" "$option" </dev/null >"$work/out" 2>"$work/err") || status=$?
    { [ "$status" -eq 0 ] && [ ! -s "$work/err" ]; } || fail "dayroll $option: exit $status, $(cat "$work/err")"
    [ -z "$(ls -A "$empty")" ] || fail "dayroll $option wrote $(ls -A "$empty")"
    case $option in
      --help) grep -q '^Usage: dayroll ' "$work/out" || fail "dayroll --help: $(cat "$work/out")" ;;
      --version) head -n 1 "$work/out" | grep -qxE "dayroll( \(dayroll\))? $version" ||
        fail "dayroll --version: $(head -n 1 "$work/out")" ;;
    esac
  done
fi

# dayroll-dos: the DOS program for boards run in an emulator, its example
# configuration, the release zip, and README.TXT where documentation goes,
# linked from the DOS folder.
dos=$root/usr/share/dayroll/dos
for f in DAYROLL.COM README.TXT DAYROLL.CFG; do
  [ -f "$dos/$f" ] || fail "dayroll-dos has no /usr/share/dayroll/dos/$f"
done
[ "$(readlink "$dos/README.TXT")" = ../../doc/dayroll-dos/README.TXT ] || fail "DOS README.TXT is not a link to the doc folder"
dpkg-deb -c "$deb" | grep -q 'share/dayroll/dos' && fail "dayroll itself carries the DOS program"
zips=("$dos"/*.ZIP)
{ [ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ]; } || fail "expected one zip in /usr/share/dayroll/dos: ${zips[*]}"
zip=${zips[0]}
zip_name=$(basename "$zip")
[[ $zip_name =~ ^[A-Z0-9_]{1,8}\.ZIP$ ]] || fail "the DOS zip is named '$zip_name', not in 8.3"
mkdir -p "$work/dos"
(cd "$work/dos" && unzip -q "$zip") || fail "unzip $zip_name"
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listing" = "DAYROLL.CFG DAYROLL.COM FILE_ID.DIZ LICENSE.TXT README.TXT " ] || fail "$zip_name holds $listing"
for f in DAYROLL.COM README.TXT DAYROLL.CFG; do
  cmp -s "$work/dos/$f" "$dos/$f" || fail "the zip's $f is not the .deb's"
done
for f in README.TXT DAYROLL.CFG FILE_ID.DIZ LICENSE.TXT; do
  # DOS text: every line ends in CR LF, and the last line is ended too.
  [ "$(tr -cd '\n' <"$work/dos/$f" | wc -c)" -gt 0 ] || fail "$f has no lines"
  [ "$(tail -c 2 "$work/dos/$f" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$f does not end in CR LF"
  { ! grep -q $'[^\r]$' "$work/dos/$f" && ! grep -q '^$' "$work/dos/$f"; } || fail "$f has a line without CR LF"
done
grep -q "Version $version" "$work/dos/README.TXT" || fail "README.TXT does not say version $version"
# FILE_ID.DIZ as file areas take it in: at most 10 lines of 45 columns, ASCII.
tr -d '\r' <"$work/dos/FILE_ID.DIZ" >"$work/diz"
[ "$(wc -l <"$work/diz")" -le 10 ] || fail "FILE_ID.DIZ has $(wc -l <"$work/diz") lines"
! LC_ALL=C grep -qv '^[ -~]\{0,45\}$' "$work/diz" || fail "FILE_ID.DIZ: $(LC_ALL=C grep -v '^[ -~]\{0,45\}$' "$work/diz")"
grep -q "$version" "$work/diz" || fail "FILE_ID.DIZ does not name version $version"
# The licence in every copy: LICENSE as it stands, as a DOS text.
tr -d '\r' <"$work/dos/LICENSE.TXT" | cmp -s - "$source_dir/LICENSE" || fail "LICENSE.TXT is not LICENSE"
# Every entry dated from the changelog, made on DOS, nothing of this machine.
stamp=$(sed -n 's/^ -- .*  [A-Z][a-z][a-z], \(.*\)$/\1/p' "$work/changelog" | head -n 1)
expected=$(date -u -d "$stamp" +%Y%m%d.%H%M%S)
dates=$(unzip -Z -T "$zip" | awk 'NF >= 8 && $1 ~ /^-/ { print $7 }' | sort -u)
[ "$dates" = "$expected" ] || fail "the zip's entries are dated $dates, not $expected (the changelog's $stamp)"
details=$(unzip -Z -v "$zip")
[ "$(grep -c 'operating system of origin: *MS-DOS' <<<"$details")" -eq 5 ] || fail "not every entry is made on MS-DOS"
! grep -q 'extra field contains' <<<"$details" || fail "the zip's entries carry extra fields (owners, Unix times)"

echo "packages $(basename "$deb") and $(basename "$dos_deb"): installed, the user made, a board run"

#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a root of its own and runs the
# dayroll in it on a board, the way a sysop would after installing it.
# Usage: package_test.sh CPACK CPACK_CONFIG
set -euo pipefail
cpack=$1
config=$2

for tool in dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# cpack first brings the build tree up to date (a tree already built costs
# only make's checks). A package directory of its own, so runs in parallel
# or in other build trees never share the staging area.
if ! "$cpack" --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $work/out: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = dayroll ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libc6*libstdc++6* | *libstdc++6*libc6*) ;;
  *) fail "Depends names libc6 and libstdc++6: '$depends'" ;;
esac
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/dayroll usr/bin/dayroll-view; do
  [ -x "$root/$f" ] || fail "$f is not installed"
done
for page in dayroll dayroll-view; do
  f=$root/usr/share/man/man1/$page.1
  [ -f "$f" ] || fail "$f is not installed"
  # The page is read back the way man would; groff is not always there.
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$f" 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
    text=$(groff -man -Tutf8 -P-cbou "$f" 2>/dev/null)
    grep -q "EXIT STATUS" <<<"$text" || fail "$page.1 has no EXIT STATUS"
  fi
done

# A board whose log has one caller today. The date is the wall clock's, so
# a run that straddles midnight is tried again.
board=$work/board
mkdir -p "$board"
printf 'ACTIVITY.LOG\r\nPACKAGE TEST BBS\r\n' >"$board/dayroll.cfg"
for attempt in 1 2; do
  today=$(date +%m/%d/%y)
  printf '10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps %s\r\n' "$today" >"$board/ACTIVITY.LOG"
  printf '10:20 Logoff: JANE DOE, 5 minutes %s\r\n' "$today" >>"$board/ACTIVITY.LOG"
  status=0
  (cd "$board" && "$root/usr/bin/dayroll" BULLETIN.BBS </dev/null >"$work/run.log" 2>&1) || status=$?
  [ "$(date +%m/%d/%y)" = "$today" ] && break
done
[ "$status" -eq 0 ] || { cat "$work/run.log"; fail "dayroll exited with $status"; }
[ -f "$board/calls.dat" ] && [ ! -s "$board/calls.dat" ] || fail "calls.dat is not there, empty"
grep -q "JANE DOE" "$board/BULLETIN.BBS" || fail "no row for today's caller"
grep -q "Calls For@6B@ $today" "$board/BULLETIN.BBS" || fail "no count for $today"
grep -q "Compiled for PACKAGE TEST BBS" "$board/BULLETIN.BBS" || fail "no board name"

# And the installed viewer reads it back.
(cd "$board" && "$root/usr/bin/dayroll-view" BULLETIN.BBS >"$work/view.txt") || fail "dayroll-view"
grep -q "10:15.*JANE DOE" "$work/view.txt" || fail "dayroll-view does not show the row"

echo "package $(basename "$deb"): installed and ran a board"

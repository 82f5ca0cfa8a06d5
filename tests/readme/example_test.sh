#!/usr/bin/env bash
# scripts/example.sh as the README gives it, on a copy of the sources, by a
# user who is not root (user 65534 through setpriv when the suite runs as
# root) and with cron's short PATH: it builds, runs dayroll on the example
# board and shows today's callers, not yesterday's; its output is the run
# and the bulletin, not the build's progress.
#   example_test.sh SOURCE_DIR
set -euo pipefail
root=$(cd "$1" && pwd)
. "$root/tests/readme/common.sh"
require_tools cmake make c++
newcomer_work example

# The sources, without this tree's builds.
mkdir -p "$work/src" "$work/home"
(cd "$root" && tar --exclude='./build*' --exclude=./example/board --exclude=./.git -cf - .) | tar -xf - -C "$work/src"
[ ${#as_user[@]} -eq 0 ] || chown -R 65534:65534 "$work/src" "$work/home"

status=0
env -i HOME="$work/home" PATH=/usr/bin:/bin "${as_user[@]}" bash "$work/src/scripts/example.sh" \
  >"$work/out" 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || fail "example.sh exited with $status"
bulletin=$work/src/example/board/BULLETIN.BBS
grep -q '^dayroll exited with 0 and wrote example/board/BULLETIN.BBS' "$work/out" || fail "example.sh does not say what it wrote"
# The template's callers: two of today, one of yesterday.
for name in 'SUSAN KLEIN' 'TOM BRADY'; do
  grep -q "$name" "$bulletin" 2>/dev/null || fail "the bulletin lacks today's caller $name"
  [ "$(grep -c "$name" "$work/out")" -ge 2 ] || fail "$name is not both in the run's record and in the bulletin shown"
done
! grep -q 'PAUL ANDERS' "$bulletin" 2>/dev/null || fail "yesterday's caller is in the bulletin"
! grep -qE 'Building CXX|Linking CXX|^\[ *[0-9]+%\]|^-- ' "$work/out" || fail "the build's progress is in the output"

if [ "$failures" -gt 0 ]; then
  cat "$work/out"
  exit 1
fi
who=$(id -u)
[ ${#as_user[@]} -eq 0 ] || who=65534
echo "example.sh as user $who: built, and today's two callers shown"

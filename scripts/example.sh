#!/usr/bin/env bash
# Builds dayroll and runs it on the bundled example board, whose activity log
# is dated today, then shows the bulletin it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target dayroll dayroll-view

board=example/board
rm -rf "$board"
mkdir -p "$board"
cp example/dayroll.cfg "$board/"
# The log's dates are filled in now, so today's callers are always of today.
today=$(date +%m/%d/%y)
yesterday=$(date -d yesterday +%m/%d/%y)
sed -e "s#{TODAY}#$today#g" -e "s#{YESTERDAY}#$yesterday#g" -e 's/$/\r/' \
  example/ACTIVITY.TPL > "$board/ACTIVITY.LOG"

status=0
(cd "$board" && ../../build/dayroll BULLETIN.BBS) || status=$?
echo "dayroll exited with $status and wrote $board/BULLETIN.BBS; here it is as a caller sees it:"
[ -t 1 ] && sleep 2
build/src/view/dayroll-view "$board/BULLETIN.BBS"
exit "$status"

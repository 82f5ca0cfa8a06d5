#!/usr/bin/env bash
# Builds dayroll and runs it on the bundled example board, whose activity log
# is dated today, then shows the bulletin it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target dayroll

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
echo
echo "dayroll exited with $status; $board/BULLETIN.BBS as the board stores it (CP437, shown as UTF-8):"
echo
iconv -f CP437 -t UTF-8 "$board/BULLETIN.BBS" | tr -d '\r'
exit "$status"

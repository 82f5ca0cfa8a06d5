#!/usr/bin/env bash
# Builds dayroll and runs it on the bundled example board, whose activity log
# is dated today, then shows the bulletin it wrote. Needs only a C++
# compiler and CMake, installed when a fresh Debian machine lacks them (as
# root, or with sudo; else it says what to run as root and exits 2): the
# tests are left out of this build, scripts/test.sh builds them. The build's
# progress goes to build-example/logs/, shown when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/tools.sh
install_tools cmake make c++

echo "== build dayroll and dayroll-view"
logged build-example/logs/configure.log cmake -S . -B build-example -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYROLL_TESTS=OFF
logged build-example/logs/build.log cmake --build build-example -j "$(nproc 2>/dev/null || echo 2)" --target dayroll dayroll-view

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
(cd "$board" && ../../build-example/dayroll BULLETIN.BBS) || status=$?
echo "dayroll exited with $status and wrote $board/BULLETIN.BBS; here it is as a caller sees it:"
[ -t 1 ] && sleep 2
build-example/src/view/dayroll-view "$board/BULLETIN.BBS"
exit "$status"

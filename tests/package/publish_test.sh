#!/usr/bin/env bash
# The example publish.sh, its two folders pointed at folders of the test's
# own: each output it can make is made, and one it cannot make (a read-only
# web folder, a bulletin that cannot be read) is named on standard error,
# keeps its last version, and makes the exit code 1.
#   publish_test.sh DAYROLL_VIEW SOURCE_DIR DAYROLL
set -euo pipefail
view=$1
source_dir=$2
dayroll=$3
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/read_only.sh"
require_tools unshare
package_work publish
if ! why=$(read_only_usable); then
  echo "SKIP: $why"
  exit 77
fi

mkdir -p "$work/bin" "$work/web" "$work/art"
ln -s "$view" "$work/bin/dayroll-view"
sed -e "s#^web=.*#web=$work/web#" -e "s#^art=.*#art=$work/art#" \
  "$source_dir/packaging/examples/publish.sh" >"$work/publish.sh"
if ! grep -q "^web=$work/web\$" "$work/publish.sh" || ! grep -q "^art=$work/art\$" "$work/publish.sh"; then
  fail "publish.sh names its folders in other lines than web= and art="
fi
# A bulletin dayroll made (the JSON is only made of one), of a day without
# callers: no date of today to depend on.
mkdir "$work/board"
printf 'ACTIVITY.LOG\r\nTHE TEST BOARD\r\n' >"$work/board/dayroll.cfg"
: >"$work/board/ACTIVITY.LOG"
(cd "$work/board" && "$dayroll" "$work/B.BBS" >/dev/null) || fail "dayroll made no bulletin"
PATH=$work/bin:$PATH "$view" --html --title="Today's callers" "$work/B.BBS" >"$work/expected.html"
PATH=$work/bin:$PATH "$view" --ansi --group="My BBS" "$work/B.BBS" >"$work/expected.ans"
PATH=$work/bin:$PATH "$view" --json "$work/B.BBS" >"$work/expected.json"

# case|bulletin|read-only folder|exit|outputs that fail (as named)|outputs made
while IFS='|' read -r name bulletin ro status failing made; do
  printf 'LAST PAGE\n' >"$work/web/callers.html"
  printf 'LAST ART\n' >"$work/art/CALLERS.ANS"
  printf '{}\n' >"$work/web/callers.json"
  cp "$work/web/callers.html" "$work/last.html"
  cp "$work/art/CALLERS.ANS" "$work/last.ans"
  cp "$work/web/callers.json" "$work/last.json"
  got=0
  if [ -n "$ro" ]; then
    PATH=$work/bin:$PATH read_only "$work/$ro" sh "$work/publish.sh" "$work/$bulletin" 2>"$work/err" || got=$?
  else
    PATH=$work/bin:$PATH sh "$work/publish.sh" "$work/$bulletin" 2>"$work/err" || got=$?
  fi
  [ "$got" -eq "$status" ] || fail "$name: exit $got, not $status: $(cat "$work/err")"
  for out in callers.html callers.json CALLERS.ANS; do
    case $out in callers.html) file=$work/web/$out expected=$work/expected.html last=$work/last.html ;;
      callers.json) file=$work/web/$out expected=$work/expected.json last=$work/last.json ;;
      *) file=$work/art/$out expected=$work/expected.ans last=$work/last.ans ;; esac
    if [[ " $failing " == *" $out "* ]]; then
      grep -qx "publishing $out failed: .*; the bulletin is fine" "$work/err" || fail "$name: no line for $out: $(cat "$work/err")"
      cmp -s "$file" "$last" || fail "$name: $out is not its last version"
    elif [[ " $made " == *" $out "* ]]; then
      cmp -s "$file" "$expected" || fail "$name: $out is not tonight's"
      grep -q "$out" "$work/err" && fail "$name: $out named as failed"
    fi
    [ ! -e "$file.new" ] || fail "$name: $out.new left behind"
  done
  lines=$(wc -l <"$work/err")
  read -ra words <<<"$failing"
  [ "$lines" -eq "${#words[@]}" ] || fail "$name: $lines lines on standard error, not ${#words[@]}: $(cat "$work/err")"
done <<'EOF2'
a good night|B.BBS||0||callers.html callers.json CALLERS.ANS
read-only web folder|B.BBS|web|1|callers.html callers.json|CALLERS.ANS
read-only art folder|B.BBS|art|1|CALLERS.ANS|callers.html callers.json
no bulletin|NONE.BBS||1|callers.html callers.json CALLERS.ANS|
EOF2
passed "publish.sh: each output made or named, the others made"

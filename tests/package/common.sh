# shellcheck shell=bash
# Sourced by the package tests, each once with `set -euo pipefail`: the tools
# table (scripts/tools.sh), a work folder and the failures counted.
#
#   package_work NAME  sets `work`, a fresh folder (dayroll-NAME-XXXXXX in
#                      TMPDIR) that remove_work removes at the exit, and
#                      `failures` to 0; a test with more to undo traps EXIT
#                      itself and calls remove_work last
#   fail MESSAGE...    prints "FAIL: MESSAGE" and counts it in `failures`
#   passed SUMMARY...  exits 1 after any failure; else prints SUMMARY
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/tools.sh"

package_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-$1-XXXXXX")
  trap remove_work EXIT
  failures=0
}

remove_work() {
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

passed() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$*"
}

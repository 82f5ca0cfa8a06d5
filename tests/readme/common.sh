# shellcheck shell=bash
# What the tests of a newcomer's commands share, sourced by each once `root`
# (the project) is set: the tools (scripts/tools.sh, through the DOS tests'
# common.sh, whose switch to another user they reuse).
: "${root:?the project, set by the test}"
. "$root/tests/dos/common.sh"

# newcomer_work NAME: the commands are run by a user who is not root (as
# root, user 65534: `as_user`); sets `work`, a folder that user reaches,
# removed at the end, and `failures`, which `fail` counts.
newcomer_work() {
  [ "$(id -u)" -ne 0 ] || require_tools setpriv
  as_other_user
  made_work=1
  work=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  chmod 755 "$work"
  reachable_work "$1"
  failures=0
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

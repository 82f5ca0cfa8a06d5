#!/usr/bin/env bash
# The README's two commands as a user who is neither root nor has a sudo
# that works: each must stop with exit code 2 before building anything and
# print the one `apt-get install -y ...` line to run as root, never fail on
# a missing sudo. A missing tool is made by leaving cmake off the PATH; run
# as root, the scripts run as user 65534 (setpriv).
#   scripts_test.sh SOURCE_DIR
set -euo pipefail
root=$(cd "$1" && pwd)
. "$root/tests/readme/common.sh"
newcomer_work scripts

# A PATH of every program there is but cmake and sudo.
farm=$work/farm
mkdir -p "$farm"
IFS=: read -r -a dirs <<<"$PATH"
for dir in "${dirs[@]}"; do
  for program in "$dir"/*; do
    name=$(basename "$program")
    case $name in cmake | sudo) continue ;; esac
    [ -x "$program" ] && [ ! -e "$farm/$name" ] && ln -s "$program" "$farm/$name"
  done
done
# A sudo that lets the package lists be updated but refuses the install, as
# one that wants a password no one types; it notes what it was asked.
sudo_farm=$work/sudo-farm
cp -a "$farm" "$sudo_farm"
cat >"$sudo_farm/sudo" <<SUDO
#!/bin/sh
echo "\$*" >>"$work/home/sudo.calls"
[ "\$1" = apt-get ] && exit 0
echo "sudo: a password is required" >&2
exit 1
SUDO
chmod 755 "$sudo_farm/sudo"

# script | the PATH it runs with | whether sudo must have been asked
cases=(
  "example.sh|$farm|no"
  "test.sh|$farm|no"
  "example.sh|$sudo_farm|yes"
)
for row in "${cases[@]}"; do
  IFS='|' read -r script path asks_sudo <<<"$row"
  what="$script, ${path##*/}"
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree"
  cp -r "$root/scripts" "$root/example" "$tree/"
  rm -rf "${work:?}/home"
  mkdir -p "$work/home"
  [ ${#as_user[@]} -eq 0 ] || chown -R 65534:65534 "$tree" "$work/home"
  before=$failures
  status=0
  env -i HOME="$work/home" PATH="$path" "${as_user[@]}" bash "$tree/scripts/$script" \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" -eq 2 ] || fail "$what: exit $status, not 2"
  lines=$(grep -c '^  apt-get install -y ' "$work/err" || true)
  [ "$lines" -eq 1 ] || fail "$what: $lines apt-get lines to run as root, not one"
  grep -q '^  apt-get install -y .*\bcmake\b' "$work/err" || fail "$what: the line to run does not install cmake"
  ! grep -q 'command not found' "$work/err" || fail "$what: a command not found"
  built=$(find "$tree" -maxdepth 1 -name 'build*')
  [ -z "$built" ] || fail "$what: built before it stopped: $built"
  if [ "$asks_sudo" = yes ]; then
    grep -q '^env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq .*\bcmake\b' "$work/home/sudo.calls" 2>/dev/null ||
      fail "$what: sudo was not asked to install cmake: $(cat "$work/home/sudo.calls" 2>/dev/null)"
  elif [ -e "$work/home/sudo.calls" ]; then
    fail "$what: sudo ran where there is none"
  fi
  if [ "$failures" -gt "$before" ]; then
    echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "scripts: without root or a working sudo they say what to run and build nothing"

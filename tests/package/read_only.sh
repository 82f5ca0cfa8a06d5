# shellcheck shell=bash
# Sourced by the recipe tests: a folder made read-only for one command.
# Root writes a folder of mode 0555 all the same, so for root the folder is
# bind-mounted read-only onto itself in a mount namespace of the command's
# own (unshare -m), gone when the command ends; anyone else gets chmod a-w,
# given back afterwards.

# read_only_usable: 0 when read_only can work here; else says why.
read_only_usable() {
  [ "$(id -u)" -ne 0 ] && return 0
  if ! unshare -m sh -c 'mount --bind / / 2>/dev/null' 2>/dev/null; then
    echo "root cannot bind-mount in a mount namespace of its own here (unshare -m, mount --bind)"
    return 1
  fi
}

# read_only DIR COMMAND...: COMMAND's exit code, with DIR read-only for it.
read_only() {
  local dir=$1 status=0
  shift
  if [ "$(id -u)" -eq 0 ]; then
    # shellcheck disable=SC2016  # the inner shell expands them
    unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && shift && exec "$@"' \
      sh "$dir" "$@" || status=$?
  else
    chmod a-w "$dir"
    "$@" || status=$?
    chmod u+w "$dir"
  fi
  return "$status"
}

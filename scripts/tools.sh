# Sourced by the project's scripts: apt_install PACKAGE... installs what a
# fresh Debian machine lacks (with sudo unless root); nothing when no
# package is named.
apt_install() {
  [ $# -gt 0 ] || return 0
  echo "installing: $*"
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@" >/dev/null
}

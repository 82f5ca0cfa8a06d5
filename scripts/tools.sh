# shellcheck shell=bash
# Sourced by the project's scripts and tests: the one table of what they
# need that a fresh Debian machine may lack, and the package of each.
#
#   missing_packages TOOL...  prints the packages of the TOOLs not found
#   install_tools TOOL...     installs those packages (apt_install)
#   require_tools TOOL...     for a test: when a TOOL is missing, says what
#                             to install and exits 77 (skipped), or 1 under
#                             CI=true, where a skip would hide the lack
#   have_tools TOOL...        false when a TOOL is missing; `tools_hint`
#                             then says what to install
#   faketime_library          prints the path of libfaketime, to preload
#   apt_install PACKAGE...    installs those packages as root or with sudo;
#                             without either says what to run, exits 2
#   logged LOG COMMAND...     runs COMMAND with its output in LOG (shown
#                             as it comes when `verbose` is set), and on a
#                             failure shows LOG's end and where it is
#
# A TOOL is a command (mkfs.fat also in /usr/sbin and /sbin, off a user's
# PATH), a file by its path, a module of /usr/bin/python3 (pyte, PIL),
# gtest (GoogleTest's headers and libraries) or libfaketime.

# TOOL -> the Debian package that has it.
declare -gA tool_packages=(
  [/usr/bin/time]=time
  [/usr/share/fonts/pc/Px_IBM_VGA8.ttf]=fonts-pc
  [PIL]=python3-pil
  [ansilove]=ansilove
  [awk]=gawk
  [bc]=bc
  [c++]=g++
  [chromium]=chromium
  [clang++]=clang
  [cmake]=cmake
  [dh]=debhelper
  [disorderfs]=disorderfs
  [dosbox]=dosbox
  [dpkg-buildpackage]=dpkg-dev
  [dpkg-deb]=dpkg
  [dpkg-shlibdeps]=dpkg-dev
  [flock]=util-linux
  [fsck.fat]=dosfstools
  [g++]=g++
  [groff]=groff-base
  [gtest]=libgtest-dev
  [iconv]=libc-bin
  [ld]=binutils
  [libfaketime]=faketime
  [lintian]=lintian
  [make]=make
  [mandoc]=mandoc
  [mcopy]=mtools
  [mkfs.fat]=dosfstools
  [nm]=binutils
  [node]=nodejs
  [npm]=npm
  [objcopy]=binutils
  [perl]=perl
  [pyte]=python3-pyte
  [qemu-system-i386]=qemu-system-x86
  [readelf]=binutils
  [reprotest]=reprotest
  [rg]=ripgrep
  [setpriv]=util-linux
  [shellcheck]=shellcheck
  [strace]=strace
  [systemd-analyze]=systemd
  [systemd-sysusers]=systemd
  [tar]=tar
  [tmux]=tmux
  [unshare]=util-linux
  [unzip]=unzip
)

# faketime_library: the path of libfaketime, for LD_PRELOAD with FAKETIME
# (the faketime wrapper fails when an earlier one left its semaphore in
# /dev/shm); false, printing nothing, when it is not installed.
faketime_library() {
  local lib
  for lib in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    if [ -f "$lib" ]; then
      echo "$lib"
      return 0
    fi
  done
  return 1
}

# tool_found TOOL: whether TOOL is there.
tool_found() {
  case $1 in
    /*) [ -e "$1" ] ;;
    gtest) [[ $(dpkg-query -W -f='${Status}' "${tool_packages[gtest]}" 2>/dev/null) == *" ok installed" ]] ;;
    pyte | PIL) /usr/bin/python3 -c "import $1" 2>/dev/null ;;
    libfaketime) faketime_library >/dev/null ;;
    mkfs.fat | fsck.fat) PATH=$PATH:/usr/sbin:/sbin command -v "$1" >/dev/null ;;
    *) command -v "$1" >/dev/null ;;
  esac
}

# have_tools TOOL...: true when every TOOL is there; else false, with
# `tools_missing` and `packages_missing` (each package once) set, and
# `tools_hint` saying what to install. A TOOL the table lacks is a slip in
# the script: exit 2.
have_tools() {
  local tool package
  tools_missing=()
  packages_missing=()
  tools_hint=
  for tool in "$@"; do
    [[ " ${tools_missing[*]} " != *" $tool "* ]] || continue
    package=${tool_packages[$tool]:-}
    if [ -z "$package" ]; then
      echo "error: scripts/tools.sh names no package for $tool" >&2
      exit 2
    fi
    tool_found "$tool" && continue
    tools_missing+=("$tool")
    [[ " ${packages_missing[*]} " == *" $package "* ]] || packages_missing+=("$package")
  done
  [ ${#tools_missing[@]} -gt 0 ] || return 0
  local names verb=is
  printf -v names '%s, ' "${tools_missing[@]}"
  [ ${#tools_missing[@]} -eq 1 ] || verb=are
  tools_hint="${names%, } $verb not installed (apt-get install -y ${packages_missing[*]})"
  return 1
}

# missing_packages TOOL...: the packages of the TOOLs not found, one a line.
missing_packages() {
  if ! have_tools "$@"; then printf '%s\n' "${packages_missing[@]}"; fi
}

# install_tools TOOL...: installs what the TOOLs not found need.
install_tools() {
  if ! have_tools "$@"; then apt_install "${packages_missing[@]}"; fi
}

# require_tools TOOL...: returns when every TOOL is there. Otherwise a test
# cannot run: "skipped: ..." and exit 77, which ctest counts as a skip; but
# under CI=true, which installs them all (scripts/test.sh), "error: ..."
# and exit 1, so that a lack fails the run instead of hiding in it.
require_tools() {
  have_tools "$@" && return 0
  if [ "${CI:-}" = true ]; then
    echo "error: $tools_hint" >&2
    exit 1
  fi
  echo "skipped: $tools_hint"
  exit 77
}

# apt_install PACKAGE...: installs them (nothing when none is named), as
# root or through sudo, apt-get's own output kept in a file shown only on
# a failure. Where neither is at hand (no sudo, or sudo refused), says the
# one line to run as root and exits 2: before the caller builds anything.
apt_install() {
  [ $# -gt 0 ] || return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || apt_as_root "$*" "installing them needs root, and there is no sudo"
    sudo=(sudo)
  fi
  echo "installing: $*"
  local log status=0
  log=$(mktemp "${TMPDIR:-/tmp}/dayroll-apt.XXXXXX")
  # env inside sudo: sudo drops the caller's environment.
  { "${sudo[@]}" apt-get update -qq && "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@"; } >"$log" 2>&1 </dev/null ||
    status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    rm -f "$log"
    [ ${#sudo[@]} -eq 0 ] || apt_as_root "$*" "sudo apt-get failed ($status)"
    echo "error: apt-get failed ($status) installing $*" >&2
    exit 1
  fi
  rm -f "$log"
}

# apt_as_root PACKAGES WHY: says why they cannot be installed here and the
# line that installs them, and exits 2.
apt_as_root() {
  printf 'error: missing packages: %s (%s). Run as root:\n  apt-get install -y %s\n' "$1" "$2" "$1" >&2
  exit 2
}

# logged LOG COMMAND...: a step whose progress is not the reader's concern
# unless it fails.
logged() {
  local log=$1 status=0
  shift
  mkdir -p "$(dirname "$log")"
  if [ -n "${verbose:-}" ]; then
    "$@" 2>&1 | tee "$log" || status=${PIPESTATUS[0]}
  else
    "$@" >"$log" 2>&1 || status=$?
  fi
  [ "$status" -eq 0 ] && return 0
  [ -n "${verbose:-}" ] || tail -n 40 "$log" >&2
  echo "error: '$*' failed ($status); its whole output: $log" >&2
  return "$status"
}

#!/usr/bin/env bash
# Builds dayroll and passes every test: the warnings-as-errors build, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Installs what a fresh Debian machine lacks for the tests (as root, or with
# sudo; else it says what to run as root and exits 2, before any build), and
# ends with a summary: the tests passed in each build, the fuzzing, where the
# logs are. Each step's progress goes to its log, shown when the step fails;
# --verbose shows it as it comes.
#
#   scripts/test.sh [--verbose]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck disable=SC2034 # read by logged (scripts/tools.sh)
verbose=
case "${1:-}" in
  "") ;;
  -v | --verbose) verbose=1 ;;
  *) echo "usage: $0 [--verbose]" >&2; exit 2 ;;
esac

# What the tests need, by tool (scripts/tools.sh has each one's package).
tools=(
  cmake make g++
  gtest           # GoogleTest
  libfaketime     # the tests set dayroll's clock
  tmux iconv
  dpkg-shlibdeps  # the package's real Depends
  groff           # the man pages are checked
  mandoc          # ... by both formatters
  lintian         # the package's verdict
  dpkg-buildpackage dh systemd-sysusers  # the packages built, the user made
  reprotest disorderfs                   # ... and built again, the same
  readelf         # the binaries' hardening
  ld              # ... and with clang the DOS program,
  clang++         # which every build makes; the fuzzers
  unzip           # the DOS zip, read back
  systemd-analyze # the units verified and rated
  strace          # ... and the run traced against their filter
  flock           # ... while another run holds the bulletin
  dosbox          # the DOS program, run
  perl            # ... and its screen read back
  mcopy mkfs.fat  # ... on a FAT disk image
  node npm        # ... and in DOSBox-X (npm emulators)
  qemu-system-i386 fsck.fat  # ... and under FreeDOS in QEMU, its disks checked
  chromium        # dayroll-view's page in a browser
  /usr/share/fonts/pc/Px_IBM_VGA8.ttf  # ... in the PC's font
  pyte            # its .ANS in a terminal emulator
  PIL             # the screenshots' pixels
  ansilove        # the .ANS drawn by an art tool
  shellcheck      # every shell script
)
. scripts/tools.sh
install_tools "${tools[@]}"

# DOSBox-X for the DOS tests: the version tests/dos/package-lock.json pins,
# fetched here and never while the tests run.
echo "== install DOSBox-X (npm ci in tests/dos)"
logged build/logs/npm-ci.log env -C tests/dos npm ci --no-audit --no-fund --no-update-notifier --loglevel=error </dev/null

jobs=$(nproc 2>/dev/null || echo 2)
# The suite runs with TMPDIR an empty folder of its own, and must leave it
# empty: a test's leftovers would pile up in a machine's /tmp night after
# night.
suite_tmp=$(mktemp -d)
# Open to all as /tmp is: the DOS suites run the emulator as an unprivileged
# user, who has to reach the work folders made under it.
chmod 1777 "$suite_tmp"
trap 'rm -rf "$suite_tmp"' EXIT
export TMPDIR=$suite_tmp
# A stock shell's soft limit on open files: a test that leaks descriptors
# fails here as it would on such a machine, whatever this one allows.
hard_files=$(ulimit -Hn)
if [ "$hard_files" = unlimited ] || [ "$hard_files" -ge 1024 ]; then ulimit -Sn 1024; fi

echo "== build and test (the DOS program in DOSBox too)"
# The build makes the DOS program and its zip itself, as a fresh clone's does.
logged build/logs/configure.log cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYROLL_TESTS=ON -DDAYROLL_WERROR=ON
logged build/logs/build.log cmake --build build -j "$jobs"
logged build/logs/ctest.log ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the Debian packages from a clean copy: dpkg-buildpackage, lintian, installed and run, reprotest"
bash tests/package/fresh_build_test.sh --reprotest .

echo "== fuzz the text operations, the caller rows and the scan for a bounded time"
logged build/logs/fuzz.log bash fuzz/run.sh

echo "== build and test under ASan and UBSan"
logged build-asan/logs/configure.log cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DDAYROLL_TESTS=ON -DDAYROLL_WERROR=ON -DDAYROLL_SANITIZE=ON
logged build-asan/logs/build.log cmake --build build-asan -j "$jobs"
# The DOS program is the same in both builds: its DOSBox and FreeDOS runs
# are left out here.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  logged build-asan/logs/ctest.log ctest --test-dir build-asan --output-on-failure -j "$jobs" -E 'dosbox|freedos'

# What a run ends with: per build the tests that passed (from ctest's own
# log of its last run), the fuzzing time and findings, and the logs.
tests_passed() {
  local log=$1/Testing/Temporary/LastTest.log
  # A test passed by its output (PASS_REGULAR_EXPRESSION) says so with a
  # reason instead.
  printf '%s of %s tests passed' "$(grep -cE '^Test (Passed\.|Pass Reason:)$' "$log")" "$(grep -cE '^[0-9]+/[0-9]+ Test: ' "$log")"
}
fuzz_runs() {
  local log target runs
  for log in build-fuzz/logs/*.log; do
    target=$(basename "$log" .log)
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log")
    printf '%s %s; ' "$target" "${runs:-?}"
  done
}
findings=$(find build-fuzz/findings -type f 2>/dev/null | wc -l)
if [ -n "$(find "$suite_tmp" -mindepth 1 -print -quit)" ]; then
  echo "error: the suite left these in TMPDIR:" >&2
  find "$suite_tmp" -mindepth 1 -maxdepth 2 >&2
  exit 1
fi
echo
echo "== summary"
printf '%-28s %s\n' \
  "build (warnings as errors):" "$(tests_passed build); log: build/Testing/Temporary/LastTest.log" \
  "fuzz (${FUZZ_SECONDS:-20} s a target):" "$(fuzz_runs)$findings findings; logs: build-fuzz/logs/" \
  "build-asan (ASan + UBSan):" "$(tests_passed build-asan); log: build-asan/Testing/Temporary/LastTest.log"

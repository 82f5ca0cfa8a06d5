#!/usr/bin/env bash
# Builds dayroll and passes every test: the warnings-as-errors build, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Installs what a fresh Debian machine lacks for the tests, and ends with a
# summary: the tests passed in each build, the fuzzing, where the logs are.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v make >/dev/null || need+=(make)
command -v g++ >/dev/null || need+=(g++)
dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q 'ok installed' || need+=(libgtest-dev)  # GoogleTest
command -v faketime >/dev/null || need+=(faketime)
command -v tmux >/dev/null || need+=(tmux)
command -v iconv >/dev/null || need+=(libc-bin)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)  # the package's real Depends
command -v groff >/dev/null || need+=(groff-base)         # the man pages are checked
command -v mandoc >/dev/null || need+=(mandoc)             # ... by both formatters
command -v lintian >/dev/null || need+=(lintian)           # the package's verdict
command -v readelf >/dev/null || need+=(binutils)          # the binaries' hardening
command -v ld >/dev/null || need+=(binutils)               # ... and with clang the DOS program,
command -v clang++ >/dev/null || need+=(clang)             # which every build makes; the fuzzers
command -v unzip >/dev/null || need+=(unzip)               # the DOS zip, read back
command -v systemd-analyze >/dev/null || need+=(systemd)   # the units verified and rated
command -v strace >/dev/null || need+=(strace)             # ... and the run traced against their filter
command -v flock >/dev/null || need+=(util-linux)          # ... while another run holds the bulletin
command -v dosbox >/dev/null || need+=(dosbox)             # the DOS program, run
command -v perl >/dev/null || need+=(perl)                 # ... and its screen read back
command -v mcopy >/dev/null || need+=(mtools)              # ... on a FAT disk image
PATH=$PATH:/usr/sbin:/sbin command -v mkfs.fat >/dev/null || need+=(dosfstools)
command -v node >/dev/null || need+=(nodejs)               # ... and in DOSBox-X (npm emulators)
command -v npm >/dev/null || need+=(npm)
command -v chromium >/dev/null || need+=(chromium)         # dayroll-view's page in a browser
[ -e /usr/share/fonts/pc/Px_IBM_VGA8.ttf ] || need+=(fonts-pc)  # ... in the PC's font
/usr/bin/python3 -c 'import pyte' 2>/dev/null || need+=(python3-pyte)  # its .ANS in a terminal emulator
/usr/bin/python3 -c 'import PIL' 2>/dev/null || need+=(python3-pil)    # the screenshots' pixels
command -v ansilove >/dev/null || need+=(ansilove)         # the .ANS drawn by an art tool
. scripts/tools.sh
apt_install "${need[@]}"

# DOSBox-X for the DOS tests: the version tests/dos/package-lock.json pins,
# fetched here and never while the tests run.
echo "== install DOSBox-X (npm ci in tests/dos)"
(cd tests/dos && npm ci --no-audit --no-fund --loglevel=error </dev/null)

jobs=$(nproc 2>/dev/null || echo 2)
# A stock shell's soft limit on open files: a test that leaks descriptors
# fails here as it would on such a machine, whatever this one allows.
hard_files=$(ulimit -Hn)
if [ "$hard_files" = unlimited ] || [ "$hard_files" -ge 1024 ]; then ulimit -Sn 1024; fi

echo "== build and test (the DOS program in DOSBox too)"
# The build makes the DOS program and its zip itself, as a fresh clone's does.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYROLL_TESTS=ON -DDAYROLL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== fuzz the text operations, the caller rows and the scan for a bounded time"
bash fuzz/run.sh

echo "== build and test under ASan and UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DDAYROLL_TESTS=ON -DDAYROLL_WERROR=ON -DDAYROLL_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
# The DOS program is the same in both builds: its DOSBox runs are left out here.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -E dosbox

# What a run ends with: per build the tests that passed (from ctest's own
# log of its last run), the fuzzing time and findings, and the logs.
tests_passed() {
  local log=$1/Testing/Temporary/LastTest.log
  printf '%s of %s tests passed' "$(grep -c '^Test Passed\.$' "$log")" "$(grep -cE '^[0-9]+/[0-9]+ Test: ' "$log")"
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
echo
echo "== summary"
printf '%-28s %s\n' \
  "build (warnings as errors):" "$(tests_passed build); log: build/Testing/Temporary/LastTest.log" \
  "fuzz (${FUZZ_SECONDS:-20} s a target):" "$(fuzz_runs)$findings findings; logs: build-fuzz/logs/" \
  "build-asan (ASan + UBSan):" "$(tests_passed build-asan); log: build-asan/Testing/Temporary/LastTest.log"

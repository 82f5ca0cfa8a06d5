#!/usr/bin/env bash
# Builds dayroll and passes every test: the warnings-as-errors build, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Installs what a fresh machine lacks for the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v faketime >/dev/null || need+=(faketime)
command -v tmux >/dev/null || need+=(tmux)
command -v iconv >/dev/null || need+=(libc-bin)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)  # the package's real Depends
command -v groff >/dev/null || need+=(groff-base)         # the man pages are checked
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  if [ "$(id -u)" -eq 0 ]; then SUDO=; else SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYROLL_TESTS=ON -DDAYROLL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== fuzz the text operations, the caller rows and the scan for a bounded time"
bash fuzz/run.sh

echo "== build and test under ASan and UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DDAYROLL_TESTS=ON -DDAYROLL_WERROR=ON -DDAYROLL_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

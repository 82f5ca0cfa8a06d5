#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded
# time on a copy of its seed corpus (the committed corpus is never grown).
# Fails on any finding; the input that found it is kept in
# build-fuzz/findings/<target>/ and the fuzzer's log in build-fuzz/logs/.
#
#   fuzz/run.sh                  every target, FUZZ_SECONDS (20) each
#   fuzz/run.sh fuzz_scan        only the targets named
#   FUZZ_SECONDS=300 fuzz/run.sh a longer session
#
# Installs what a fresh Debian machine lacks: cmake, make, clang and clang's
# fuzzer runtime.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
build="build-fuzz"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_text fuzz_caller_row fuzz_scan)

. scripts/tools.sh
install_tools cmake make clang++

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The fuzzer runtime ships apart from the compiler on Debian: linking a
# trivial target tells whether it is there.
links_a_fuzzer() {
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined -o "$scratch/probe" - 2>/dev/null
}
if ! links_a_fuzzer; then
  major=$(clang++ -dumpversion | cut -d. -f1)
  runtime=
  for candidate in "libclang-rt-$major-dev" "libclang-common-$major-dev"; do
    if apt-cache show "$candidate" >/dev/null 2>&1; then
      runtime=$candidate
      break
    fi
  done
  if [ -z "$runtime" ]; then
    echo "no Debian package found for clang $major's fuzzer runtime" >&2
    exit 1
  fi
  apt_install "$runtime"
  links_a_fuzzer || { echo "clang++ still cannot link a libFuzzer target" >&2; exit 1; }
fi

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 4 ] || jobs=4

echo "== build the fuzz targets (clang, ASan, UBSan, libFuzzer)"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDAYROLL_FUZZ=ON -DDAYROLL_SANITIZE=ON -DDAYROLL_TESTS=OFF -DDAYROLL_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

mkdir -p "$build/logs"
failed=()
for target in "${targets[@]}"; do
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
  case $target in
    fuzz_text) options+=(-max_len=1024) ;;
    fuzz_caller_row) options+=(-max_len=132 -dict=fuzz/scan.dict) ;;
    fuzz_scan) options+=(-max_len=8192 -dict=fuzz/scan.dict) ;;
  esac
  corpus="$scratch/$target"
  cp -r "fuzz/corpus/$target" "$corpus"
  findings="$build/findings/$target"
  rm -rf "$findings"
  mkdir -p "$findings"
  log="$build/logs/$target.log"

  echo "== $target for ${seconds}s"
  status=0
  UBSAN_OPTIONS=print_stacktrace=1 "$build/fuzz/$target" "${options[@]}" \
    -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "FAILED: $target (exit $status); input kept in $findings/, log in $log" >&2
    failed+=("$target")
  else
    grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
    rmdir "$findings" 2>/dev/null || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing found nothing"

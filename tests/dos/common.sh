# What the DOS test scripts share, sourced by each: the tools they need and
# the DOS build they run. Expects `root` (the project) to be set.

# need_tools TOOL...: exits 77 (skipped under ctest), saying why, when one
# is missing.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (apt-get install -y clang binutils dosbox faketime perl util-linux)"
      exit 77
    fi
  done
}

# build_dos WORK [--tools]: builds DAYROLL.COM (unless --tools) and the test
# tools into WORK/build, which DAYROLL_DOS_BUILD then names; the build's
# output only when it fails.
build_dos() {
  local work=$1
  export DAYROLL_DOS_BUILD=$work/build
  {
    if [ "${2:-}" != --tools ]; then "$root/scripts/build-dos.sh"; fi
    "$root/scripts/build-dos.sh" --tools
  } >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
}

# check WHAT EXPECTED ACTUAL: one line, "ok" or "FAIL", the failures
# counted in `failures` (which the script sets to 0 first).
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

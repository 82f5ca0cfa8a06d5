#!/usr/bin/env bash
# The package is the same whatever ran before: the sources copied as a fresh
# clone has them, built as README.md says, give a .deb with the same files
# as the one of this build tree (where the tests, and maybe scripts/test.sh,
# ran), and the same DOS zip, byte for byte. A configure without clang says
# what to install, and cpack then makes no package at all.
#   fresh_build_test.sh SOURCE_DIR CPACK_CONFIG CPACK
set -euo pipefail
source_dir=$(cd "$1" && pwd)
config=$2
cpack=$3

. "$source_dir/scripts/tools.sh"
require_tools dpkg-deb tar

work=$(mktemp -d "${TMPDIR:-/tmp}/dayroll-fresh-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
jobs=$(nproc 2>/dev/null || echo 2)

# The sources as a clone has them: what git tracks (and what is new and not
# ignored), none of the build trees; without git, all but the build trees.
fresh=$work/src
mkdir -p "$fresh"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # shellcheck disable=SC2016 # $f is the inner sh's
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$fresh"
else
  (cd "$source_dir" && tar --exclude='./build*' --exclude=./example/board --exclude=./.git -cf - .) | tar -xf - -C "$fresh"
fi

# As README.md says, from the top of the clone.
(cd "$fresh" && cmake -S . -B build -DDAYROLL_TESTS=OFF >"$work/configure.log" 2>&1 &&
  cmake --build build -j "$jobs" >"$work/build.log" 2>&1 && cd build && "$cpack" -G DEB >"$work/cpack.log" 2>&1) ||
  { tail -n 30 "$work"/*.log; echo "FAIL: the fresh build"; exit 1; }

# This tree's package.
"$cpack" --config "$config" -G DEB -B "$work/here" >"$work/cpack-here.log" 2>&1 ||
  { cat "$work/cpack-here.log"; echo "FAIL: cpack in this tree"; exit 1; }

files() { dpkg-deb -c "$1" | awk '{ print $6 }' | sort; }
fresh_deb=$(ls "$fresh"/build/*.deb)
here_deb=$(ls "$work"/here/*.deb)
files "$fresh_deb" >"$work/fresh.files"
files "$here_deb" >"$work/here.files"
diff -u "$work/here.files" "$work/fresh.files" >"$work/files.diff" ||
  { cat "$work/files.diff"; fail "the fresh .deb's files are not this tree's"; }
grep -qx './usr/share/dayroll/dos/DAYROLL.COM' "$work/fresh.files" || fail "the fresh .deb has no DAYROLL.COM"

# The DOS release: two builds of the same sources, the same bytes.
zips=("$work"/here/*.ZIP)
[ -f "${zips[0]}" ] || fail "no DOS zip beside this tree's .deb"
zip_name=$(basename "${zips[0]}")
[ -f "$fresh/build/$zip_name" ] || fail "the fresh build made no $zip_name"
cmp "${zips[0]}" "$fresh/build/$zip_name" || fail "$zip_name differs between two builds of the same sources"

# Without clang: said at configure time, and no package.
farm=$work/no-clang
mkdir -p "$farm"
IFS=: read -r -a dirs <<<"$PATH"
for dir in "${dirs[@]}"; do
  for program in "$dir"/*; do
    name=$(basename "$program")
    case $name in clang*) continue ;; esac
    [ -x "$program" ] && [ ! -e "$farm/$name" ] && ln -s "$program" "$farm/$name"
  done
done
status=0
(cd "$fresh" && PATH=$farm cmake -S . -B build-no-clang -DDAYROLL_TESTS=OFF >"$work/no-clang.log" 2>&1) || status=$?
[ "$status" -eq 0 ] || { cat "$work/no-clang.log"; fail "a configure without clang failed ($status): it should only warn"; }
tr -s ' \n' ' ' <"$work/no-clang.log" | grep -q 'clang, clang++ not found.*apt-get install clang binutils' ||
  { cat "$work/no-clang.log"; fail "a configure without clang does not say what to install"; }
status=0
(cd "$fresh/build-no-clang" && PATH=$farm "$cpack" -G DEB >"$work/no-clang-cpack.log" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "cpack without the DOS program succeeded"
grep -q 'apt-get install clang binutils' "$work/no-clang-cpack.log" || { cat "$work/no-clang-cpack.log"; fail "cpack does not say why it refuses"; }
! ls "$fresh"/build-no-clang/*.deb >/dev/null 2>&1 || fail "cpack without the DOS program left a .deb"

[ "$failures" -eq 0 ] || exit 1
echo "fresh build: the same $(wc -l <"$work/fresh.files") entries in the .deb, the same $zip_name; no package without clang"

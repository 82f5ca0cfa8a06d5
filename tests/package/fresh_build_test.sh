#!/usr/bin/env bash
# The Debian packages as a fresh clone gives them: the sources copied as a
# clone has them, built with dpkg-buildpackage (source and both binaries),
# lintian clean on the .changes, and the packages installed and run
# (tests/view/package_test.sh). Then what must stop a build: no clang (the
# package build fails at configure saying what to install, and makes no
# dayroll-dos; a plain configure only warns), and a debian/changelog whose
# version is not project()'s. With --reprotest, reprotest builds the
# binaries again under its variations and finds them the same.
# The packages' own tests are left to the suite (nocheck): it runs them all.
#   fresh_build_test.sh [--reprotest] SOURCE_DIR
set -euo pipefail
reprotest=no
if [ "${1:-}" = --reprotest ]; then
  reprotest=yes
  shift
fi
source_dir=$(cd "$1" && pwd)

. "$(dirname "$0")/common.sh"
tools=(dpkg-buildpackage dh lintian dpkg-deb tar)
[ "$reprotest" = no ] || tools+=(reprotest disorderfs)
require_tools "${tools[@]}"

package_work fresh
jobs=$(nproc 2>/dev/null || echo 2)
export DEB_BUILD_OPTIONS="nocheck parallel=$jobs"

# The sources as a clone has them, in DIR/dayroll: what git tracks (and what
# is new and not ignored), none of the build trees; without git, all but the
# build trees.
clean_copy() {
  mkdir -p "$1/dayroll"
  if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # shellcheck disable=SC2016 # $f is the inner sh's
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
      xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh | tar --null -T - -cf -) |
      tar -xf - -C "$1/dayroll"
  else
    (cd "$source_dir" && tar --exclude='./build*' --exclude='./obj-*' --exclude=./example/board --exclude=./.git -cf - .) |
      tar -xf - -C "$1/dayroll"
  fi
}

# As README.md says, from the top of the clone.
clean_copy "$work/fresh"
(cd "$work/fresh/dayroll" && dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) ||
  { tail -n 40 "$work/build.log"; echo "FAIL: dpkg-buildpackage"; exit 1; }
changes=("$work"/fresh/*.changes)
{ [ ${#changes[@]} -eq 1 ] && [ -f "${changes[0]}" ]; } || { echo "FAIL: not one .changes: ${changes[*]}"; exit 1; }

# Debian's verdict on the source and both binaries: no error or warning, and
# every informational and pedantic tag either mended or overridden with its
# reason in debian/*.lintian-overrides.
status=0
# In the work folder: lintian leaves a file of its own in TMPDIR.
TMPDIR=$work lintian -I --pedantic --fail-on error,warning "${changes[0]}" >"$work/lintian.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -qE '^[EWIP]: ' "$work/lintian.log"; then
  cat "$work/lintian.log"
  fail "lintian -I --pedantic (exit $status)"
fi
for package in dayroll-dos dayroll; do
  grep -qE "^ [0-9a-f]{32} [0-9]+ [a-z]+ [a-z]+ ${package}_[^ ]*\\.deb$" "${changes[0]}" || fail "the .changes has no $package"
done
grep -qE '\.tar\.xz$' "${changes[0]}" || fail "the .changes has no source"

debs=("$work"/fresh/dayroll_*.deb)
dos_debs=("$work"/fresh/dayroll-dos_*_all.deb)
{ [ -f "${debs[0]}" ] && [ -f "${dos_debs[0]}" ]; } || { ls "$work/fresh"; echo "FAIL: no dayroll or dayroll-dos .deb"; exit 1; }
bash "$source_dir/tests/view/package_test.sh" "${debs[0]}" "${dos_debs[0]}" "$source_dir" || fail "the packages (package_test.sh)"

# PATH without clang: the build of dayroll-dos stops at configure, saying
# what to install, and leaves no package; a plain configure only warns.
farm=$work/no-clang-bin
mkdir -p "$farm"
IFS=: read -r -a dirs <<<"$PATH"
for dir in "${dirs[@]}"; do
  for program in "$dir"/*; do
    name=$(basename "$program")
    case $name in clang*) continue ;; esac
    [ -x "$program" ] && [ ! -e "$farm/$name" ] && ln -s "$program" "$farm/$name"
  done
done
clean_copy "$work/no-clang"
status=0
(cd "$work/no-clang/dayroll" && PATH=$farm dpkg-buildpackage -us -uc -b >"$work/no-clang.log" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "dpkg-buildpackage without clang succeeded"
tr -s ' \n' ' ' <"$work/no-clang.log" | grep -q 'clang, clang++ not found.*apt-get install clang binutils' ||
  { tail -n 30 "$work/no-clang.log"; fail "the package build without clang does not say what to install"; }
! ls "$work"/no-clang/*.deb >/dev/null 2>&1 || fail "the build without clang left $(ls "$work"/no-clang/*.deb)"
status=0
(cd "$work/no-clang/dayroll" && PATH=$farm cmake -S . -B build-plain -DDAYROLL_TESTS=OFF >"$work/plain.log" 2>&1) || status=$?
[ "$status" -eq 0 ] || { cat "$work/plain.log"; fail "a plain configure without clang failed ($status): it should only warn"; }
tr -s ' \n' ' ' <"$work/plain.log" | grep -q 'clang, clang++ not found.*apt-get install clang binutils' ||
  { cat "$work/plain.log"; fail "a plain configure without clang does not say what to install"; }

# A changelog entry for another version than project()'s: the build stops,
# naming both.
clean_copy "$work/version"
sed -i '1s/^dayroll ([^)]*)/dayroll (9.8.7)/' "$work/version/dayroll/debian/changelog"
project=$(sed -n 's/^project(dayroll VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")
status=0
(cd "$work/version/dayroll" && dpkg-buildpackage -us -uc -b >"$work/version.log" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "a changelog of 9.8.7 built a package of project() $project"
tr -s ' \n' ' ' <"$work/version.log" | grep -q "latest entry is 9\\.8\\.7, the project is ${project//./\\.}" ||
  { tail -n 30 "$work/version.log"; fail "the version mismatch is not told, naming both"; }
! ls "$work"/version/*.deb >/dev/null 2>&1 || fail "the build of a mismatched version left a .deb"

# Reproducible: reprotest's default variations (environment, build path,
# kernel, ASLR, CPUs, time, file order through disorderfs, domain and host,
# home, locale, PATH, time zone, umask) on the virtual server null, the host
# itself. All but user_group: reprotest runs that one through
# `sudo -h localhost`, which bookworm's sudo refuses ("a remote host may only
# be specified when listing privileges"), and it needs a second account.
# File order is varied through FUSE: a machine without /dev/fuse (a
# container) builds with the others, and says so.
if [ "$reprotest" = yes ]; then
  vary=(--vary=-user_group)
  if [ ! -c /dev/fuse ]; then
    echo "note: no /dev/fuse here, so reprotest does not vary the file order"
    vary+=(--vary=-fileordering)
  fi
  clean_copy "$work/reprotest"
  (cd "$work/reprotest/dayroll" && reprotest --verbosity 1 --store-dir "$work/reprotest/out" "${vary[@]}" \
    -c "dpkg-buildpackage --no-sign -b" . '../*.deb' -- null >"$work/reprotest.log" 2>&1) ||
    { tail -n 40 "$work/reprotest.log"; fail "reprotest: the packages differ between builds"; }
fi

passed "fresh build: $(basename "${debs[0]}") and $(basename "${dos_debs[0]}"), lintian clean;" \
  "no package without clang or with a changelog of another version$([ "$reprotest" = no ] || echo "; reprotest: reproducible")"

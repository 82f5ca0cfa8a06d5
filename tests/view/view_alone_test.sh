#!/usr/bin/env bash
# The viewer reaches the operating system only through the platform layer:
# no file under the folders given includes a system header (<unistd.h>,
# <termios.h>, <sys/...>: every header in angle brackets is one of the C++
# library's, which have neither a ".h" nor a folder in their names) or a
# platform's own header (platform/posix/..., platform/dos/...).
#
#   tests/view/view_alone_test.sh FOLDER...
set -euo pipefail

mapfile -t sources < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${#sources[@]}" = 0 ]; then
  echo "FAIL: no source file in $*" >&2
  exit 1
fi

status=0
includes=0
for source in "${sources[@]}"; do
  while IFS= read -r line; do
    includes=$((includes + 1))
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$line")
    case $header in
      \<*.h\> | \<*/*\>) ;;
      \"platform/posix/* | \"platform/dos/*) ;;
      *) continue ;;
    esac
    echo "FAIL: $source includes $header, which only the platform layer may" >&2
    status=1
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$source" || true)
done
[ "$status" = 0 ] && echo "${#sources[@]} files, $includes includes: no system header and no platform's own"
exit "$status"

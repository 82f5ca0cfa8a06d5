#!/usr/bin/env bash
# The core library links no platform code: it defines none of the functions
# the platform headers declare, and what it needs from outside itself is
# those functions and the compiler's own runtime (the memory builtins, the
# stack protector, the CPU check of the date search, the C++ runtime's type
# info and unwinding, the sanitizers), never a call of the system or the C
# library of its own.
#
#   tests/core_alone_test.sh NM LIBDAYROLL_CORE.A HEADER...
set -euo pipefail
nm=$1 core=$2
shift 2

# The functions a platform implements, by name.
mapfile -t declared < <(sed -n 's/^[^/#]*[ *&]\([A-Z][A-Za-z0-9]*\)(.*/\1/p' "$@" | sort -u)
if [ "${#declared[@]}" -lt 10 ]; then
  echo "FAIL: found only ${#declared[@]} functions in $*" >&2
  exit 1
fi
is_declared() {
  local name
  for name in "${declared[@]}"; do
    [ "$name" = "$1" ] && return 0
  done
  return 1
}

# Names only, without namespaces or parameters: "OpenFile(char const*, ...)" -> OpenFile.
bare() { sed -e 's/^ *//' -e 's/(.*//' -e 's/.*:://'; }
mapfile -t defined < <("$nm" -C --defined-only "$core" | awk 'NF >= 3 && $2 ~ /^[TW]$/ { $1 = ""; $2 = ""; print }' | bare | sort -u)
mapfile -t needed < <("$nm" -C -u "$core" | awk '$1 == "U" { $1 = ""; print }' | sed 's/^ *//' | sort -u)
mapfile -t own < <("$nm" -C --defined-only "$core" | awk 'NF >= 3 { $1 = ""; $2 = ""; print }' | sed 's/^ *//' | sort -u)

status=0
for name in "${defined[@]}"; do
  if is_declared "$name"; then
    echo "FAIL: the core defines $name, which the platform layer declares" >&2
    status=1
  fi
done
mapfile -t outside < <(comm -23 <(printf '%s\n' "${needed[@]}") <(printf '%s\n' "${own[@]}") | bare | sort -u)
for symbol in "${outside[@]}"; do
  case $symbol in
    memcmp | memcpy | memmove | memset | strlen | __stack_chk_fail | __stack_chk_guard | _GLOBAL_OFFSET_TABLE_) continue ;;
    __cpu_indicator_init | __cpu_model) continue ;;
    __function_type_info | __gxx_personality_v0 | _Unwind_Resume) continue ;;  # the C++ runtime's
    __asan_* | __ubsan_* | __sanitizer_* | __sancov_* | __start___sancov* | __stop___sancov*) continue ;;
  esac
  if ! is_declared "$symbol"; then
    echo "FAIL: the core needs $symbol, which no platform header declares" >&2
    status=1
  fi
done
[ "$status" = 0 ] && echo "the core defines ${#defined[@]} functions and needs only the platform layer and the compiler's runtime"
exit "$status"

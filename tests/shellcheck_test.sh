#!/usr/bin/env bash
# Every shell script of the project passes shellcheck, notes and style
# included: each *.sh and each file whose first line runs bash or sh.
# .shellcheckrc at the top says how: bash, and a sourced file is found
# beside the script that sources it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/tools.sh
require_tools shellcheck

scripts=()
while IFS= read -r -d '' file; do
  case $file in
    *.sh) scripts+=("$file") ;;
    *) if head -n 1 "$file" | grep -qE '^#!(/usr/bin/env |/bin/|/usr/bin/)(ba)?sh( |$)'; then scripts+=("$file"); fi ;;
  esac
done < <(find . -type d \( -name .git -o -name 'build*' -o -name node_modules \) -prune -o -type f -print0 | sort -z)

# The list itself is checked: a find that missed the scripts would pass.
for known in scripts/build-dos.sh scripts/tools.sh tests/shellcheck_test.sh .ci/run; do
  if [ -e "$known" ] && ! printf '%s\n' "${scripts[@]}" | grep -qxF "./$known"; then
    echo "FAIL: $known is not among the scripts checked" >&2
    exit 1
  fi
done
echo "shellcheck over ${#scripts[@]} scripts"
shellcheck "${scripts[@]}"

#!/usr/bin/env bash
# The dayroll benchmark in one command: builds a Release dayroll and the
# bench tools in build-bench/, generates the logs (dated today) in a temp
# dir, times every case side by side and prints medians, ratios against the
# targets, and the peak RSS of each dayroll run. The temp dir is removed at
# the end. The scan of the 1 GiB log and the tools it is held against (grep,
# ripgrep, cat) take their turns round by round, so a slower spell of a
# shared machine falls on all of them alike.
#
# Usage: bench/run.sh
# Environment: RUNS (timed runs per case, default 5; one untimed warm-up run
# comes first), BENCH_TMP (where the temp dir goes, default $TMPDIR or /tmp),
# JOBS (build jobs, default 4), BIG_SIZE (default 1G), BUSY_CALLS (default
# 100000).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
runs=${RUNS:-5}
big_size=${BIG_SIZE:-1G}
busy_calls=${BUSY_CALLS:-100000}
sparse_size=5G
append_rows=100000

. "$root/scripts/tools.sh"
install_tools /usr/bin/time rg

echo "== build (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDAYROLL_BENCH=ON -DDAYROLL_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target dayroll dayroll_genlog dayroll_append_loop dayroll_pty_run >/dev/null
dayroll=$build/dayroll
genlog=$build/bench/dayroll_genlog
append_loop=$build/bench/dayroll_append_loop
pty_run=$build/bench/dayroll_pty_run

tmp=$(mktemp -d "${BENCH_TMP:-${TMPDIR:-/tmp}}/dayroll-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# The 1 GiB log, the busy day, the outputs and some room to spare; the 5 GiB
# file is sparse and takes no blocks.
need_kb=$((3 * 1024 * 1024))
avail_kb=$(df -Pk "$tmp" | awk 'NR == 2 { print $4 }')
fs_type=$(df -PT "$tmp" | awk 'NR == 2 { print $2 }')
echo "== temp dir $tmp ($fs_type, $((avail_kb / 1024)) MiB free)"
if [ "$avail_kb" -lt "$need_kb" ]; then
  echo "not enough free disk space in $tmp: need $((need_kb / 1024)) MiB; set BENCH_TMP" >&2
  exit 1
fi

today=$(date +%m/%d/%y)
board() {  # board DIR: a board directory whose dayroll.cfg names ACT.LOG
  mkdir -p "$1"
  printf 'ACT.LOG\r\nBENCH BOARD\r\n' >"$1/dayroll.cfg"
}

echo "== logs, dated $today"
board "$tmp/big"
"$genlog" --size "$big_size" --today "$today" --today-calls 100 --seed 1 "$tmp/big/ACT.LOG"
board "$tmp/empty"
: >"$tmp/empty/ACT.LOG"
board "$tmp/busy"
"$genlog" --size 0 --today "$today" --today-calls "$busy_calls" --seed 2 "$tmp/busy/ACT.LOG"
board "$tmp/sparse"
"$genlog" --sparse --size "$sparse_size" "$tmp/sparse/ACT.LOG"
echo "   sparse log takes $(du -k "$tmp/sparse/ACT.LOG" | cut -f1) KiB on disk"
mkdir -p "$tmp/out"

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A secs rss
rss_file=$tmp/rss
timed=(/usr/bin/time -f %M -o "$rss_file")

# measure NAME DIR STDOUT COMMAND...: runs COMMAND in DIR with its standard
# output to STDOUT, once to warm up and then RUNS times; keeps the median
# wall time and, when the command went through "${timed[@]}", the median
# peak RSS in KiB.
measure() {
  local name=$1 dir=$2 out=$3
  shift 3
  local i t0 t1 status spans=() peaks=()
  for ((i = 0; i <= runs; i++)); do
    rm -f "$rss_file"
    t0=$EPOCHREALTIME
    status=0
    (cd "$dir" && exec "$@" >"$out") || status=$?
    t1=$EPOCHREALTIME
    if [ "$status" -ne 0 ]; then
      echo "$name: exit code $status from: $*" >&2
      exit 1
    fi
    [ "$i" -eq 0 ] && continue
    spans+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')")
    [ -s "$rss_file" ] && peaks+=("$(tail -n 1 "$rss_file")")
  done
  secs[$name]=$(median "${spans[@]}")
  if [ ${#peaks[@]} -gt 0 ]; then rss[$name]=$(median "${peaks[@]}"); fi
  printf '   %-10s %s s (runs: %s)\n' "$name" "${secs[$name]}" "${spans[*]}"
}

# big_log_case NAME: one run of a case on the 1 GiB log, in a subshell.
big_log_case() {
  cd "$tmp/big"
  case $1 in
    big) exec "${timed[@]}" "$dayroll" BULLETIN.BBS >"$tmp/out/big.txt" ;;
    grep) exec grep -F -c "$today" ACT.LOG >"$tmp/out/grep.txt" ;;
    rg) exec rg -F -c "$today" ACT.LOG >"$tmp/out/rg.txt" ;;
    cat) exec cat ACT.LOG >/dev/null ;;
  esac
}

# measure_rounds NAME...: like measure, for cases of big_log_case, one run
# of each per round.
measure_rounds() {
  local name i t0 t1 status
  local -A times=() sizes=()
  for ((i = 0; i <= runs; i++)); do
    for name in "$@"; do
      rm -f "$rss_file"
      t0=$EPOCHREALTIME
      status=0
      (big_log_case "$name") || status=$?
      t1=$EPOCHREALTIME
      if [ "$status" -ne 0 ]; then
        echo "$name: exit code $status" >&2
        exit 1
      fi
      [ "$i" -eq 0 ] && continue
      times[$name]+=" $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')"
      if [ -s "$rss_file" ]; then sizes[$name]+=" $(tail -n 1 "$rss_file")"; fi
    done
  done
  for name in "$@"; do
    # shellcheck disable=SC2086  # the lists split on purpose
    secs[$name]=$(median ${times[$name]})
    # shellcheck disable=SC2086
    if [ -n "${sizes[$name]:-}" ]; then rss[$name]=$(median ${sizes[$name]}); fi
    printf '   %-10s %s s (runs:%s)\n' "$name" "${secs[$name]}" "${times[$name]}"
  done
}

echo "== timing: median of $runs runs each, after one warm-up run"
measure empty "$tmp/empty" "$tmp/out/empty.txt" "${timed[@]}" "$dayroll" BULLETIN.BBS
measure_rounds big grep rg cat
big_rows=$(grep -ac '^@0C@' "$tmp/big/BULLETIN.BBS" || true)
grep_count=$(cat "$tmp/out/grep.txt")
rg_count=$(cat "$tmp/out/rg.txt")
# What starting rg costs, in its figure above but not in the scan's (the
# empty dayroll run takes that out of dayroll's): for the informational
# ratio. One line of today, since rg fails when it finds nothing.
printf '%s\r\n' "$today" >"$tmp/out/one.log"
measure rg_empty "$tmp/out" /dev/null rg -F -c "$today" one.log
measure busy "$tmp/busy" "$tmp/out/busy.txt" "${timed[@]}" "$dayroll" BULLETIN.BBS
busy_rows=$(grep -ac '^@0C@' "$tmp/busy/BULLETIN.BBS" || true)
measure append "$tmp/out" /dev/null "$append_loop" "$tmp/out/append.bbs" "$append_rows"
measure pty_empty "$tmp/empty" /dev/null "$pty_run" "${timed[@]}" "$dayroll" BULLETIN.BBS
measure pty_busy "$tmp/busy" /dev/null "$pty_run" "${timed[@]}" "$dayroll" BULLETIN.BBS
pty_rows=$(grep -ac '^@0C@' "$tmp/busy/BULLETIN.BBS" || true)
measure sparse "$tmp/sparse" "$tmp/out/sparse.txt" "${timed[@]}" "$dayroll" BULLETIN.BBS
sparse_rows=$(grep -ac '^@0C@' "$tmp/sparse/BULLETIN.BBS" || true)
if [ "$(date +%m/%d/%y)" != "$today" ]; then
  echo "warning: the date changed during the run; the figures after midnight are not of today's calls" >&2
fi

# Arithmetic on the medians.
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "met" : "MISSED" }'; }

fixed=${secs[empty]}
scan=$(calc "${secs[big]} - $fixed")
busy_net=$(calc "${secs[busy]} - $fixed")
pty_net=$(calc "${secs[pty_busy]} - ${secs[pty_empty]}")
r_grep=$(calc "$scan / ${secs[grep]}")
r_rg=$(calc "$scan / ${secs[rg]}")
r_cat=$(calc "$scan / ${secs[cat]}")
r_rg_search=$(calc "$scan / (${secs[rg]} - ${secs[rg_empty]})")
per_row_busy=$(calc "$busy_net / $busy_rows * 1000000")
per_row_append=$(calc "${secs[append]} / $append_rows * 1000000")
r_rows=$(calc "$per_row_busy / $per_row_append")
r_pty=$(calc "$pty_net / $busy_net")
r_pty_raw=$(calc "${secs[pty_busy]} / ${secs[busy]}")
max_rss=0
for k in "${!rss[@]}"; do [ "${rss[$k]}" -gt "$max_rss" ] && max_rss=${rss[$k]}; done

mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
report() {
  echo
  echo "dayroll benchmark, $(date '+%Y-%m-%d %H:%M'), today $today"
  echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(uname -sr)"
  echo "logs: big $(stat -c %s "$tmp/big/ACT.LOG") bytes; busy $(stat -c %s "$tmp/busy/ACT.LOG") bytes; temp dir on $fs_type"
  echo
  printf '%-44s %10s %12s\n' "case" "median s" "peak RSS"
  printf '%-44s %10s %12s\n' "dayroll, empty log (fixed cost)" "$fixed" "$(mib "${rss[empty]}")"
  printf '%-44s %10s %12s\n' "dayroll, $big_size log, stdout to a file" "${secs[big]}" "$(mib "${rss[big]}")"
  printf '%-44s %10s %12s\n' "grep -F -c today, same log" "${secs[grep]}" "-"
  printf '%-44s %10s %12s\n' "rg -F -c today, same log" "${secs[rg]}" "-"
  printf '%-44s %10s %12s\n' "rg -F -c today, a log of one line" "${secs[rg_empty]}" "-"
  printf '%-44s %10s %12s\n' "cat log > /dev/null" "${secs[cat]}" "-"
  printf '%-44s %10s %12s\n' "dayroll, busy day ($busy_calls calls), file" "${secs[busy]}" "$(mib "${rss[busy]}")"
  printf '%-44s %10s %12s\n' "append loop, $append_rows rows of 91 bytes" "${secs[append]}" "-"
  printf '%-44s %10s %12s\n' "dayroll, empty log, 80x25 pty" "${secs[pty_empty]}" "$(mib "${rss[pty_empty]}")"
  printf '%-44s %10s %12s\n' "dayroll, busy day, 80x25 pty" "${secs[pty_busy]}" "$(mib "${rss[pty_busy]}")"
  printf '%-44s %10s %12s\n' "dayroll, sparse $sparse_size log, no line end" "${secs[sparse]}" "$(mib "${rss[sparse]}")"
  echo
  echo "checks: big log: $grep_count lines of today (grep), $rg_count (rg), $big_rows rows; busy day: $busy_rows rows (file), $pty_rows (pty); sparse: $sparse_rows rows"
  echo
  printf '%-58s %9s %8s %s\n' "ratio" "value" "target" ""
  printf '%-58s %9s %8s %s\n' "scan ($scan s = big - fixed) / grep -F -c" "$r_grep" "<= 1.0" "$(verdict "$r_grep" 1.0)"
  printf '%-58s %9s %8s %s\n' "scan / rg -F -c" "$r_rg" "<= 1.0" "$(verdict "$r_rg" 1.0)"
  printf '%-58s %9s %8s %s\n' "scan / rg's search (rg less rg on one line)" "$r_rg_search" "" ""
  printf '%-58s %9s %8s %s\n' "scan / cat" "$r_cat" "<= 1.25" "$(verdict "$r_cat" 1.25)"
  printf '%-58s %9s %8s %s\n' "busy day per row ($per_row_busy us) / append loop per row ($per_row_append us)" "$r_rows" "<= 2" "$(verdict "$r_rows" 2)"
  printf '%-58s %9s %8s %s\n' "pty / file, busy day, each less its empty-log run" "$r_pty" "<= 1.5" "$(verdict "$r_pty" 1.5)"
  printf '%-58s %9s %8s %s\n' "pty / file, busy day, whole runs" "$r_pty_raw" "" ""
  printf '%-58s %9s %8s %s\n' "largest peak RSS of a dayroll run (MiB)" "$(calc "$max_rss / 1024")" "<= 8" "$(verdict "$max_rss" 8192)"
}
report | tee "$build/bench-results.txt"
echo
echo "(also in $build/bench-results.txt)"

#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, all at once, each on a working
# copy of its seed corpus, and fails when any of them finds a crash, a leak,
# a sanitizer report or a timeout.
#
#   fuzz/run.sh [build folder (build-fuzz)] [seconds per target (60)] [target...]
#
# Findings are kept in <build>/fuzz-findings/<target>-crash-<hash> (and
# leak-, timeout-, oom-); the log of each run is <build>/fuzz-logs/<target>.log.
# Add a finding to fuzz/corpus/<target>/ once it is fixed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-fuzz}
seconds=${2:-60}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

work="$build/fuzz-work"
findings="$build/fuzz-findings"
logs="$build/fuzz-logs"
mkdir -p "$work" "$findings" "$logs"

declare -A pids
for t in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$t"
  if [ ! -x "$exe" ]; then
    echo "fuzz: no program $exe (run make fuzz first)" >&2
    exit 1
  fi
  rm -rf "${work:?}/$t"
  mkdir -p "$work/$t"
  cp "$root/fuzz/corpus/$t/"* "$work/$t/" 2>/dev/null || true
  # -timeout: one input taking over 10 s is a finding; memory above 2 GiB too.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$t-" "$work/$t" > "$logs/$t.log" 2>&1 &
  pids[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    echo "fuzz: $t: $(grep -E '^stat::number_of_executed_units' "$logs/$t.log" | awk '{print $2}') runs, no finding"
  else
    failed=1
    echo "fuzz: $t: FINDING (log $logs/$t.log)"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$logs/$t.log" | head -20
  fi
done
exit $failed

#!/usr/bin/env bash
# Runs every benchmark program in a folder, then prints the ratios between
# each framework path and its usual alternative, measured in the same run.
#
#   bench/summary.sh build-bench/bench [benchmark options...]
#
# The ratios are reported, never judged: a goal that is not met is printed as
# such, and the script still succeeds. It fails when a program fails or a
# benchmark reports an error (its own check of what it computed failed).
set -euo pipefail
dir=${1:?usage: summary.sh <folder of *_bench programs> [options]}
shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for b in "$dir"/*_bench; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  "$b" --benchmark_out="$out/$name.csv" --benchmark_out_format=csv "$@"
done

# name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,...
errors=$(cat "$out"/*.csv 2>/dev/null | awk -F, '$1 ~ /^"BM_/ && $9 == "true" { gsub(/"/, "", $1); print "  " $1 ": " $10 }')

cat "$out"/*.csv 2>/dev/null | awk -F, '
  function ns(t, u) { return u == "ms" ? t * 1e6 : (u == "us" ? t * 1e3 : (u == "s" ? t * 1e9 : t)) }
  $1 ~ /^"BM_/ {
    n = $1; gsub(/"/, "", n); sub(/\/real_time$/, "", n)
    # A benchmark run in repetitions (bench/Interleaved.h) stands for its
    # best one: the least time and the most bytes a second of its rows. Its
    # aggregates are left out.
    if (n ~ /\/repeats:[0-9]+_[a-z]+$/) next
    if (sub(/\/repeats:[0-9]+$/, "", n) && (n in t)) {
      if (err[n] == "true") next
      if ($9 == "true") { err[n] = $9; next }
      if (ns($3, $5) < t[n]) t[n] = ns($3, $5)
      if ($6 + 0 > b[n] + 0) b[n] = $6
      next
    }
    t[n] = ns($3, $5); b[n] = $6; err[n] = $9
  }
  function have(x) { return (x in t) && err[x] != "true" && t[x] > 0 }
  function ratio(label, ours, theirs, goal,    r, verdict) {
    if (!have(ours) || !have(theirs)) { printf "  %-52s (not measured)\n", label; return }
    r = t[theirs] / t[ours]
    verdict = goal > 0 ? (r >= goal ? sprintf("goal >= %gx met", goal) : sprintf("goal >= %gx NOT met", goal)) : ""
    printf "  %-52s %7.2fx  %s\n", label, r, verdict
  }
  END {
    print ""
    print "Summary (how many times faster the framework path is; below 1 means slower)"
    for (k = 1; k <= 100; k *= 10) {
      ratio("events, " k " listener(s): vs Boost.Signals2", "BM_Event_EventSystem/" k, "BM_Event_BoostSignals2/" k, 3)
      ratio("events, " k " listener(s): vs vector of std::function", "BM_Event_EventSystem/" k, "BM_Event_StdFunctionVector/" k, k == 1 ? 0.8 : 1)
    }
    ratio("timer, 100,000 mixed items: vs std::priority_queue", "BM_Timer_Mixed_TimerScheduler", "BM_Timer_Mixed_PriorityQueue", 1)
    ratio("tables, DataStreamReader: vs getline+stringstream", "BM_Table_DataStreamReader", "BM_Table_GetlineStringstream", 10)
    ratio("tables, TxtReader: vs getline+stringstream", "BM_Table_TxtReader", "BM_Table_GetlineStringstream", 10)
    if (have("BM_Table_DataStreamReader")) printf "  %-52s %7.1f MB/s  goal >= 300 MB/s %s\n", "tables, DataStreamReader throughput", b["BM_Table_DataStreamReader"] / 1e6, (b["BM_Table_DataStreamReader"] / 1e6 >= 300 ? "met" : "NOT met")
    if (have("BM_Table_GetlineStringstream")) printf "  %-52s %7.1f MB/s\n", "tables, getline+stringstream throughput", b["BM_Table_GetlineStringstream"] / 1e6
    if (have("BM_EngineFrame_FrameLoop")) {
      printf "  %-52s %7.3f ms  (%.1f%% of a 60 fps frame)\n", "engine frame, 1,000 objects x 3 components", t["BM_EngineFrame_FrameLoop"] / 1e6, t["BM_EngineFrame_FrameLoop"] / 1e6 / 16.667 * 100
      ratio("engine frame: vs plain vector of virtual hooks", "BM_EngineFrame_FrameLoop", "BM_EngineFrame_PlainVector", 0.5)
    }
    if (have("BM_UI_ManagerPass50")) printf "  %-52s %7.3f ms  (%.1f%% of a 60 fps frame)\n", "UI manager pass, 50 open panels", t["BM_UI_ManagerPass50"] / 1e6, t["BM_UI_ManagerPass50"] / 1e6 / 16.667 * 100
    if (have("BM_UI_OpenCloseCached")) printf "  %-52s %7.3f ms\n", "UI open + close of a cached panel", t["BM_UI_OpenCloseCached"] / 1e6
    if (have("BM_Startup_HeadlessFirstFrame")) {
      printf "  %-52s %7.2f ms\n", "start-up to first frame, whole process", t["BM_Startup_HeadlessFirstFrame"] / 1e6
      if (have("BM_Startup_EmptyProcess")) printf "  %-52s %7.2f ms\n", "  of which starting an empty process", t["BM_Startup_EmptyProcess"] / 1e6
    }
  }'

# The whole-game figures are counters: find their columns by name.
if [ -f "$out/game_frame_bench.csv" ]; then
  awk -F, '
    !header && /^name,/ { for (i = 1; i <= NF; ++i) { n = $i; gsub(/"/, "", n); col[n] = i }; header = 1; next }
    header && $1 ~ /^"BM_GameFrame_/ && $9 != "true" {
      label = $1 ~ /ChatLevel/ ? "game frame, chat level under way, 600 frames" : ($1 ~ /WoodBoard/ ? "game frame, wood-block free play, 600 frames" : ($1 ~ /WaterSort/ ? "game frame, water sort mid-play, 600 frames" : "game frame, start-up road, 600 frames"))
      printf "  %-52s %7.3f ms mean, %.3f ms worst  (%.2f%% of a 60 fps frame; goal under 0.17 ms: %s)\n", label, $col["mean_ms"], $col["worst_ms"], $col["share_pct"], ($col["mean_ms"] < 0.17 ? "met" : "NOT met")
    }
    header && $1 ~ /^"BM_GameRun_PeakMemory/ && $9 != "true" {
      printf "  %-52s %7.1f MB  (goal under 64 MB: %s)\n", "peak resident memory, 60 s headless corbell", $col["peak_rss_mb"], ($col["peak_rss_mb"] < 64 ? "met" : "NOT met")
    }' "$out/game_frame_bench.csv"
fi

# The drawn frames: each screen at each size against its goal.
if [ -f "$out/render_bench.csv" ]; then
  echo ""
  echo "Drawn frames (logic and drawing; goal: mean within 8 ms at 518 x 922, 16 ms at 1080 x 1920, worst within twice the mean)"
  awk -F, '
    !header && /^name,/ { for (i = 1; i <= NF; ++i) { n = $i; gsub(/"/, "", n); col[n] = i }; header = 1; next }
    header && $1 ~ /^"BM_Render_/ && $9 != "true" {
      n = $1; gsub(/"/, "", n); sub(/^BM_Render_/, "", n); sub(/\/iterations.*$/, "", n)
      mean = $col["mean_ms"]; worst = $col["worst_ms"]; goal = $col["goal_ms"]
      printf "  %-46s %7.2f ms mean, %7.2f ms worst  (%s; %s)\n", n, mean, worst, (mean <= goal ? "goal met" : "goal NOT met"), (worst <= 2 * mean ? "steady" : "worst NOT within twice the mean")
    }' "$out/render_bench.csv"
fi

if [ -n "$errors" ]; then
  echo ""
  echo "Benchmarks that reported an error:"
  echo "$errors"
  exit 1
fi

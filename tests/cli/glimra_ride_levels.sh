#!/usr/bin/env bash
# Every given built-in level ridden by the developer ride three ways: throttle held from the start,
# and throttle let go at 3 s for 1 s and for 10 s, then held again. Each run finishes within the
# level's slowest ghost time plus the time let go plus 10 s (what a stop and the climb back to
# speed cost, measured at up to 9 s on the built-in levels).
#   glimra_ride_levels.sh GLIMRA DUMP CONTENT_DIR LEVEL... WORKDIR
set -euo pipefail
glimra=$1 dump=$2 content=$3
shift 3
work=${*: -1}
levels=("${@:1:$#-1}")
source "$(dirname "$0")/common.sh"
fresh "$work"

# name, release seconds, script lines
scripts=(
  "hold|0|0 1 0 0 0"
  "release1|1|0 1 0 0 0;3 0 0 0 0;4 1 0 0 0"
  "release10|10|0 1 0 0 0;3 0 0 0 0;13 1 0 0 0"
)

for level in "${levels[@]}"; do
  data="$content/Levels/Data/$level.data.glmx"
  [ -f "$data" ] || fail "$level: no level data file $data"
  slowest=$("$dump" --no-points "$data" | grep -oE 'finished, finish time [0-9.]+' | awk '{print $4}' | sort -g | tail -1)
  [ -n "$slowest" ] || fail "$level: no finishing ghost in $data"
  for entry in "${scripts[@]}"; do
    IFS='|' read -r name release lines <<<"$entry"
    tr ';' '\n' <<<"$lines" >"$work/$name.txt"
    run="$work/$level-$name"
    set +e
    "$glimra" --headless --content-dir "$content" --data-dir "$run-data" --dev-level "$level" \
      --dev-ride "$work/$name.txt" >"$run.out" 2>"$run.err"
    rc=$?
    set -e
    line=$(cat "$run.out")
    [ "$rc" -eq 0 ] || fail "$level $name: exit $rc: $line"
    time=$(awk -v id="$level" '$1 == "finish-time" && $2 == id {print $3}' "$run.out")
    [ -n "$time" ] || fail "$level $name: $line"
    limit=$(awk -v s="$slowest" -v r="$release" 'BEGIN {printf "%.6f", s + r + 10}')
    awk -v t="$time" -v l="$limit" 'BEGIN {exit !(t <= l)}' ||
      fail "$level $name: finished in $time s, over $limit s (slowest ghost $slowest s)"
    echo "ok: $level $name $time s (limit $limit s)"
    rm -rf "$run-data"
  done
done

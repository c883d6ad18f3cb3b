#!/usr/bin/env bash
# Every built-in level that a full-throttle rider finishes ends its developer race with the end
# screen, which comes only once the finished sled has braked to a stop: a sled that rolled on
# past the line would hold the race until the ten-minute limit (exit 1).
#   glimra_dev_race_stops.sh GLIMRA CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 content=$2 work=$3
source "$(dirname "$0")/common.sh"
fresh "$work"

# Level and the sled tier its fastest ghost was recorded on.
while read -r level tier; do
  set +e
  "$glimra" --headless --content-dir "$content" --data-dir "$work/$level" --dev-race "$level" --ghosts 0 \
    --input hold --tier "$tier" >"$work/$level.out" 2>"$work/$level.err"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "$level: exit $rc: $(cat "$work/$level.out") $(tail -2 "$work/$level.err")"
  grep -qE '^place 1 of 1 time [0-9]+\.[0-9]{3}$' "$work/$level.out" || fail "$level: $(cat "$work/$level.out")"
  echo "ok: $level stops after the line: $(head -n1 "$work/$level.out")"
done <<'LEVELS'
forest_first_tracks 7
forest_loop 7
forest_ramp_park 10
sweden_ice_run 8
sweden_lakes 7
sweden_night_powder 8
LEVELS

#!/usr/bin/env bash
# Every race starts from the same settled sled, whatever happened before the gate opened: held
# throttle ("hold"), a script holding the throttle key from 0 s, a 12 s wait at the gate and a
# restart mid-race followed by throttle all end in the same place and time, the restart counting
# as one attempt. The wait at the gate is no jump: the missions log's first air time is a real
# jump's and the longest air time in the stats stays below 4.9 s.
#   glimra_dev_race_start.sh GLIMRA USERDATA CONTENT_DIR FIXTURE_DIR WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"

race() {
  run_exits "$1" 0 "$glimra" --headless --content-dir "$content" --data-dir "$work/$1" \
    --mission-log "$work/$1/missions-log.jsonl" --dev-race forest_first_tracks "${@:2}"
}
race hold --input hold
line=$(head -n1 "$work/hold.out")
echo "$line" | grep -qE '^place [0-9]+ of 7 time [0-9]+\.[0-9]{3}$' || fail "hold: $line"
for script in throttle_from_zero throttle_after_wait restart_then_throttle; do
  race "$script" --input "$fixtures/$script.txt"
  [ "$(head -n1 "$work/$script.out")" = "$line" ] || fail "hold '$line' but $script '$(head -n1 "$work/$script.out")'"
done
# Dumps are read whole before grep: grep -q leaving early would kill the dump (SIGPIPE) under pipefail.
dump=$("$userdata" dump "$work/restart_then_throttle" 2>/dev/null)
grep -qF '"totalAttempts":1' <<<"$dump" ||
  fail "the restart counted other than one attempt: $(grep -o '"totalAttempts":[0-9]*' <<<"$dump")"
echo "ok: hold, the key from 0 s, a wait at the gate and a restart all finish alike: $line"

first=$(grep -m1 '"call":"OnAirTime"' "$work/hold/missions-log.jsonl") || fail "hold: no OnAirTime line"
t=$(echo "$first" | sed -E 's/.*"time":([0-9.e-]+).*/\1/')
awk -v t="$t" 'BEGIN { exit !(t < 1) }' || fail "the first air time is the gate's: $first"
dump=$("$userdata" dump "$work/hold" 2>/dev/null)
longest=$(grep -o -m1 '"longestAirtime":[0-9.e-]*' <<<"$dump" | cut -d: -f2)
[ -n "$longest" ] || fail "no longestAirtime in the Stats section"
awk -v t="$longest" 'BEGIN { exit !(t < 4.9) }' || fail "longestAirtime $longest: the gate counted as air time"
echo "ok: the first air time is a jump's ($t s) and the longest is $longest s"

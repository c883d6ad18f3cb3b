#!/usr/bin/env bash
# Nitro as a new player meets it in --dev-race: the tank starts empty, the pickups the track's
# placement puts on "First Tracks" and "Ice Run" fill it as the sled drives through them,
# and holding the nitro key then burns it: the race ends sooner than the same race without the
# key, and the missions hear of the nitro. A level with no placement gives nothing to burn.
#   glimra_dev_race_nitro.sh GLIMRA CONTENT_DIR FIXTURE_DIR WORKDIR
set -euo pipefail
glimra=$1 content=$2 fixtures=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"

# race LEVEL SCRIPT: prints the race's time; its data folder is $work/LEVEL-SCRIPT.
race() {
  local data="$work/$1-$2"
  "$glimra" --headless --content-dir "$content" --data-dir "$data" --mission-log "$data/missions-log.jsonl" --dev-race "$1" --input "$fixtures/$2.txt" \
    >"$data.out" 2>"$data.err" || fail "$1 $2: $(cat "$data.out") $(tail -3 "$data.err")"
  sed -n '1s/^place [1-7] of 7 time \([0-9]*\.[0-9]\{3\}\)$/\1/p' "$data.out" | grep . || fail "$1 $2: $(cat "$data.out")"
}

# Level | whether its pickups make the nitro race faster.
while IFS='|' read -r level faster; do
  off=$(race "$level" nitro_off)
  on=$(race "$level" nitro_on)
  if [ "$faster" = yes ]; then
    awk -v on="$on" -v off="$off" 'BEGIN { exit !(on < off) }' || fail "$level: nitro $on, without $off"
    grep -q '"OnNitroCompleted"' "$work/$level-nitro_on/missions-log.jsonl" || fail "$level: no OnNitroCompleted"
    echo "ok: $level with nitro $on, without $off"
  else
    [ "$on" = "$off" ] || fail "$level: no pickups, yet nitro $on against $off"
    ! grep -q '"OnNitroCompleted"' "$work/$level-nitro_on/missions-log.jsonl" || fail "$level: nitro from an empty tank"
    echo "ok: $level has no pickups: $on either way"
  fi
  ! grep -q '"OnNitroCompleted"' "$work/$level-nitro_off/missions-log.jsonl" || fail "$level: nitro never pressed"
done <<'LEVELS'
forest_first_tracks|yes
sweden_ice_run|yes
sweden_lakes|no
LEVELS

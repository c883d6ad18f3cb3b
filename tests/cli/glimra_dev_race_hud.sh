#!/usr/bin/env bash
# --dev-race driven by touches on the racing HUD: a finger held on the throttle button finishes
# forest_first_tracks among the six ghosts; stopped mid-race, the picture at 1280x720 shows the
# race time's white text top centre, the pause button top left and the pedals bottom left (the
# default control layout's throttle side).
#   glimra_dev_race_hud.sh GLIMRA PNG_COUNT CONTENT_DIR FIXTURE WORKDIR
set -euo pipefail
glimra=$1 count=$2 content=$3 fixture=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"

"$glimra" --headless --content-dir "$content" --data-dir "$work/data" --dev-race forest_first_tracks \
  --input "$fixture" >"$work/drive.out" 2>"$work/drive.err" || fail "touch drive: $(tail -3 "$work/drive.err")"
head -n1 "$work/drive.out" | grep -qE '^place [1-7] of 7 time [0-9]+\.[0-9]{3}$' ||
  fail "touch drive: $(cat "$work/drive.out")"
echo "ok: touches on the HUD's throttle finish the race: $(head -n1 "$work/drive.out")"

"$glimra" --headless --content-dir "$content" --data-dir "$work/data2" --dev-race forest_first_tracks \
  --input "$fixture" --frames 900 --screenshot "$work/hud.png" >"$work/shot.out" 2>"$work/shot.err" ||
  fail "screenshot: $(tail -3 "$work/shot.err")"
[ -s "$work/hud.png" ] || fail "no picture"

# name|colour box|region (x y w h from the top left)|least pixels; each about half of what the HUD
# draws there, and none of them met by sky, snow or trees in these regions.
while IFS='|' read -r what colour region least; do
  # shellcheck disable=SC2086
  n=$("$count" "$work/hud.png" $colour $region)
  [ "$n" -ge "$least" ] || fail "$what: $n pixels, at least $least expected"
  echo "ok: $what ($n pixels)"
done <<'CHECKS'
race time, white text top centre|235 255 235 255 235 255|440 10 400 90|2500
pause button, its dark plate top left|0 110 0 130 60 200|27 27 86 86|3000
pause button, its white bars|235 255 235 255 235 255|27 27 86 86|300
throttle pedal, dark outline bottom left|0 60 0 60 0 80|227 551 120 125|1300
throttle pedal, white face|235 255 235 255 235 255|227 551 120 125|1900
brake pedal, dark outline above it|0 90 0 90 0 110|122 451 130 125|1500
CHECKS

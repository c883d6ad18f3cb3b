#!/usr/bin/env bash
# The skill school's scripted rides beat their teacher: each tests/fixtures/skillschool/<skill>_<n>.txt
# raced on its course (the level of that track in Skills.json) against the course's one ghost, on
# the track's forced sled tier, finishes first.
#   skillschool_fixtures.sh GLIMRA DATA_DIR FIXTURES_DIR WORKDIR
set -uo pipefail
glimra=$1 data=$2 fixtures=$3 work=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg-data" XDG_CACHE_HOME="$work/xdg-cache"
count=0
for f in "$fixtures"/Drillyard_Skill_*_[0-9].txt; do
  name=$(basename "$f" .txt) skill=${name%_*} track=${name##*_}
  read -r level tier < <(jq -r --arg s "$skill" --arg t "$track" \
    '.skills[] | select(.skillID == $s) | .tracksInfo[] | select(.trackInfoID == $t) | "\(.levelID) \(.forcedBike.bikeTier)"' \
    "$data/Drillyard/Skills.json")
  [ -n "${level:-}" ] || fail "$name: no such track in Skills.json"
  "$glimra" --headless --content-dir "$data" --data-dir "$work/d-$name" --dev-race "$level" --ghosts 1 \
    --input "$f" --tier "$tier" >"$work/$name.log" 2>&1 || fail "$name: the race failed: $(tail -3 "$work/$name.log")"
  grep -q '^place 1 of 2 ' "$work/$name.log" || fail "$name: the teacher wins: $(grep -A2 '^place' "$work/$name.log")"
  count=$((count + 1))
done
# Every skill's Basic track and all three of Leaning.
for need in Leaning_1 Leaning_2 Leaning_3 Braking_1 Wheelies_1 Scrubs_1 Whips_1; do
  [ -f "$fixtures/Drillyard_Skill_$need.txt" ] || fail "no ride for Drillyard_Skill_$need"
done
echo "ok: $count rides beat their teacher"

#!/usr/bin/env bash
# The skill school's scripted rides beat their teacher: each tests/fixtures/skillschool/<skill>_<n>.txt
# raced by `--dev-mode skill SKILL N` (the track as its card starts it, against the course's
# teacher) finishes first, and the save then records the track as completed; the lean rides
# that hold a lean long enough complete their lean-time challenge.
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
  "$glimra" --headless --content-dir "$data" --data-dir "$work/d-$name" --dev-mode skill "$skill" "$track" \
    --input "$f" >"$work/$name.log" 2>&1 || fail "$name: the race failed: $(tail -3 "$work/$name.log")"
  grep -q '^place 1 of 2 ' "$work/$name.log" || fail "$name: the teacher wins: $(grep -A2 '^place' "$work/$name.log")"
  grep -qx 'layout challenge-and-teacher' "$work/$name.log" || fail "$name: $(grep '^layout' "$work/$name.log")"
  grep -qx 'completed yes' "$work/$name.log" || fail "$name: the track is not saved as completed"
  # These rides lean longer than their lean-time challenge asks.
  case $name in Drillyard_Skill_Leaning_1 | Drillyard_Skill_Leaning_3)
    grep -qx 'challenge RiderLeanDuration completed' "$work/$name.log" ||
      fail "$name: the lean time is not counted: $(grep '^challenge' "$work/$name.log")" ;;
  esac
  count=$((count + 1))
done
# Every skill's Basic track and all three of Leaning.
for need in Leaning_1 Leaning_2 Leaning_3 Braking_1 Wheelies_1 Scrubs_1 Whips_1; do
  [ -f "$fixtures/Drillyard_Skill_$need.txt" ] || fail "no ride for Drillyard_Skill_$need"
done
echo "ok: $count rides beat their teacher"

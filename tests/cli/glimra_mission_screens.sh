#!/usr/bin/env bash
# The mission screens through the game: on a fresh folder with the daily goals unlocked, fed
# flips show a goal's toast that leaves within the toast's time; the daily goals screen offline
# keeps its set and its free reroll when a reroll is pressed (refused, nothing slides).
#   glimra_mission_screens.sh GLIMRA FIXTURES WORKDIR
set -euo pipefail
glimra=$1 fixtures=$2 work=$3
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
# The fixture goal tables make the draw hold the backflip goal the fed flips count for.
C="$work/C"
content_with_goals "$C" "$(cd "$fixtures/../../data" && pwd)" "$fixtures/missions/goals"
"$glimra" --headless --content-dir "$C" --data-dir "$D" --input "$fixtures/startup/accept_terms.txt" --frames 300 >/dev/null 2>"$work/first.err" ||
  fail "the first start exited $?: $(tail -5 "$work/first.err")"

"$glimra" --headless --content-dir "$C" --data-dir "$D" --unlock-daily-goals --dev-menu DailyGoalsMenu \
  --input "$fixtures/missions/toast.txt" >"$work/toast.out" 2>"$work/toast.err" ||
  fail "the toast script exited $?: $(tail -5 "$work/toast.err")"
[ "$(sed -n 1p "$work/toast.out" | cut -d' ' -f1-2 | cut -c1-11)" = "toast goal_" ] || fail "at 1.5 s: $(cat "$work/toast.out")"
grep -qi 'flip' <(sed -n 1p "$work/toast.out") || fail "not a flip goal at 1.5 s: $(cat "$work/toast.out")"
[ "$(sed -n 2p "$work/toast.out")" = "toast idle" ] || fail "at 6 s: $(cat "$work/toast.out")"
echo "ok: a fed flip's goal is toasted and the toast leaves"

"$glimra" --headless --content-dir "$C" --data-dir "$D" --unlock-daily-goals --dev-menu DailyGoalsMenu \
  --input "$fixtures/missions/goals_reroll.txt" >"$work/reroll.out" 2>"$work/reroll.err" ||
  fail "the reroll script exited $?: $(tail -5 "$work/reroll.err")"
lines=$(grep -c '^goal ' "$work/reroll.out")
[ "$lines" -ge 2 ] && [ $((lines % 2)) -eq 0 ] || fail "two prints of the set: $(cat "$work/reroll.out")"
half=$((lines / 2))
[ "$(grep '^goal ' "$work/reroll.out" | head -n "$half")" = "$(grep '^goal ' "$work/reroll.out" | tail -n "$half")" ] ||
  fail "an offline reroll changed the set: $(cat "$work/reroll.out")"
grep -q 'reroll free' "$work/reroll.out" || fail "no free reroll: $(cat "$work/reroll.out")"
echo "ok: an offline reroll keeps the set and the free reroll"

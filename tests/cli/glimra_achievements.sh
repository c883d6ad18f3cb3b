#!/usr/bin/env bash
# The achievement table: the shipped table's check, a copy repeating a name refused by the check
# and still reaching the main menu (the row skipped); two backflips and a won finish complete the
# two-flip step and open the five-flip one, saved in the Achievements section; an aborted race's
# flips count nothing.
#   glimra_achievements.sh GLIMRA GLIMRA_MISSIONS CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 tool=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"

"$tool" achievements --content-dir "$content" --check 2>"$work/check.err" || fail "shipped table: $(cat "$work/check.err")"

# A copy repeating the first row's name.
C="$work/C"
mkdir -p "$C"
for f in "$content"/*; do
  [ "$(basename "$f")" = "Achievement Information.csv" ] || ln -s "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" "$C/"
done
awk 'NR==2 {print; print; next} {print}' "$content/Achievement Information.csv" >"$C/Achievement Information.csv"
first=$(sed -n 2p "$C/Achievement Information.csv" | cut -d, -f3)
set +e
"$tool" achievements --content-dir "$C" --check >"$work/dup.out" 2>"$work/dup.err"
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "a repeated name: exit $rc"
grep -qF "$first" "$work/dup.err" || fail "the repeated name is not named: $(cat "$work/dup.err")"
M="$work/M"
"$glimra" --headless --data-dir "$M" --content-dir "$C" --input "$fixtures/startup/accept_terms.txt" --frames 600 \
  >"$work/menu.out" 2>"$work/menu.err" || fail "the copy's start exited $?: $(tail -5 "$work/menu.err")"
jq -r 'select(.event=="startup").params.action' "$M/analytics.jsonl" | grep -qx main_menu_opened ||
  fail "the copy kept the menu shut: $(tail -5 "$work/menu.err")"
echo "ok: the shipped table passes; a repeated name is refused by the check and skipped by the game"

D="$work/D"
"$tool" feed "$D" "$fixtures/missions/flips_won.txt" --content-dir "$content" >/dev/null
"$tool" list-achievements "$D" --content-dir "$content" >"$work/list.out"
grep -qx "BackflipsDone1 completed 2/2" "$work/list.out" || fail "the two-flip step: $(grep BackflipsDone "$work/list.out")"
grep -qx "BackflipsDone2 open 2/5" "$work/list.out" || fail "the five-flip step: $(grep BackflipsDone "$work/list.out")"
file=$(find "$D" -name '*-Achievements+Data.glmx' | head -n1)
[ -n "$file" ] || fail "no Achievements section in $D"
section=$(sed '1s/^\xEF\xBB\xBF//' "$file" | jq -r '.savedValue')
echo "$section" | jq -e '.completedAchievements | index("BackflipsDone1")' >/dev/null || fail "not recorded: $section"
[ "$(echo "$section" | jq '.backflips')" = 2 ] || fail "backflips: $(echo "$section" | jq '.backflips')"
[ "$(echo "$section" | jq '.raceTotalWins')" = 1 ] || fail "one win counted twice: $section"
echo "ok: two backflips and a win complete the first step, the second shows 2/5"

E="$work/E"
"$tool" feed "$E" "$fixtures/missions/flips_abort.txt" --content-dir "$content" >/dev/null
"$tool" list-achievements "$E" --content-dir "$content" >"$work/abort.out"
grep -qx "BackflipsDone1 open 0/2" "$work/abort.out" || fail "after an abort: $(grep BackflipsDone1 "$work/abort.out")"
echo "ok: an aborted race's flips count nothing"

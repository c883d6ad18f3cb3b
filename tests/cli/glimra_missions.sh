#!/usr/bin/env bash
# glimra-missions on the shipped tables and on a small fixture set (zone 1: complete-all, regular
# "Backflips Done" 2 and "Career Wins" 2, difficult "Airtime" 10): the tables' check and a refused
# row; a set's draw, expiry at the reset time (and a remote reset time); a won and a lost feed;
# one payment for two claims; a refused reroll that keeps the set. With GLIMRA, the game's own
# career race: two backflips in a race finished second complete the backflip goal.
#   glimra_missions.sh GLIMRA_MISSIONS CONTENT_DIR FIXTURES WORKDIR [GLIMRA]
set -euo pipefail
tool=$1 content=$2 fixtures=$3 work=$4 glimra=${5:-}
source "$(dirname "$0")/common.sh"
fresh "$work"

# content_with DIR GOALS_DIR: the shipped content with the goal tables of GOALS_DIR.
content_with() { content_with_goals "$1" "$content" "$2"; }

"$tool" tables --content-dir "$content" --check 2>"$work/check.err" || fail "shipped tables: $(cat "$work/check.err")"
content_with "$work/bad" "$content"
echo '1,Jump Rope,regular,3,x' >>"$work/bad/Daily Goals Glimra - Goals.csv"
set +e
"$tool" tables --content-dir "$work/bad" --check >"$work/bad.out" 2>"$work/bad.err"
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "a bad row: exit $rc"
for word in "Daily Goals Glimra - Goals.csv" "line" "Jump Rope"; do
  grep -qF "$word" "$work/bad.err" || fail "a bad row's error lacks '$word': $(cat "$work/bad.err")"
done
echo "ok: shipped tables pass, a bad row is named"

C="$work/C"
content_with "$C" "$fixtures/goals"
goals() { grep '^goal ' "$1" | cut -d' ' -f2 | tr '\n' ' '; }

D="$work/D"
"$tool" refresh "$D" --content-dir "$C" --unlock --now 2024-05-01T23:59:00Z >"$work/r1.out"
[ "$(grep -c '^goal ' "$work/r1.out")" -eq 4 ] || fail "four goals: $(cat "$work/r1.out")"
head -n1 "$work/r1.out" | grep -q '^goal goal_1_CompleteAllGoals_1_completeAll CompleteAllDailyGoal ' ||
  fail "complete-all first: $(cat "$work/r1.out")"
grep -qx 'expires 2024-05-02T00:00:00Z' "$work/r1.out" || fail "expiry: $(cat "$work/r1.out")"
"$tool" refresh "$D" --content-dir "$C" --unlock --now 2024-05-02T00:00:00Z >"$work/r2.out"
[ "$(goals "$work/r2.out")" = "$(goals "$work/r1.out")" ] || fail "at the reset: $(cat "$work/r2.out")"
grep -qx 'expires 2024-05-02T00:00:00Z' "$work/r2.out" || fail "the set stays at the reset: $(cat "$work/r2.out")"
"$tool" refresh "$D" --content-dir "$C" --unlock --now 2024-05-02T00:00:01Z >"$work/r3.out"
grep -qx 'expires 2024-05-03T00:00:00Z' "$work/r3.out" || fail "a new set past the reset: $(cat "$work/r3.out")"
echo "ok: draw and expiry at 00:00"

R="$work/R"
mkdir -p "$R"
echo '{"daily_goals_reset_time": "06:00:00"}' >"$R/remote-config.json"
"$tool" refresh "$R" --content-dir "$C" --unlock --now 2024-05-01T05:00:00Z >"$work/r6.out"
grep -qx 'expires 2024-05-01T06:00:00Z' "$work/r6.out" || fail "remote reset time: $(cat "$work/r6.out")"
echo "ok: a remote reset time"

"$tool" feed "$D" "$fixtures/won.txt" --content-dir "$C"
"$tool" list "$D" --content-dir "$C" >"$work/won.out"
grep -qx 'goal_1_BackflipsDone_2_regular 2/2 completed' "$work/won.out" || fail "won: $(cat "$work/won.out")"
grep -qx 'goal_1_CompleteAllGoals_1_completeAll 1/3 open' "$work/won.out" || fail "won, complete-all: $(cat "$work/won.out")"
L="$work/L"
"$tool" refresh "$L" --content-dir "$C" --unlock --now 2024-05-02T00:00:01Z >/dev/null
"$tool" feed "$L" "$fixtures/lost.txt" --content-dir "$C"
"$tool" list "$L" --content-dir "$C" >"$work/lost.out"
grep -qx 'goal_1_BackflipsDone_2_regular 0/2 open' "$work/lost.out" || fail "lost: $(cat "$work/lost.out")"
echo "ok: a won and a lost race"

soft() { jq -r '.savedValue | fromjson | .soft.earned' "$D/not-logged-in/Data/Unencrypted-WalletCurrencies+Data.glmx"; }
before=$(soft 2>/dev/null || echo 0)
"$tool" claim "$D" goal_1_BackflipsDone_2_regular --content-dir "$C" >"$work/c1.out"
grep -q '^claimed goal_1_BackflipsDone_2_regular soft ' "$work/c1.out" || fail "first claim: $(cat "$work/c1.out")"
paid=$(cut -d' ' -f4 "$work/c1.out")
"$tool" claim "$D" goal_1_BackflipsDone_2_regular --content-dir "$C" >"$work/c2.out"
grep -qx 'already claimed' "$work/c2.out" || fail "second claim: $(cat "$work/c2.out")"
[ "$(soft)" -eq $((before + paid)) ] || fail "soft $(soft), expected $((before + paid))"
echo "ok: two claims pay $paid once"

cp "$D/not-logged-in/Data/Unencrypted-Missions+Data.glmx" "$work/missions-before"
set +e
"$tool" reroll "$D" 2 --content-dir "$C" --now 2024-05-02T00:00:02Z >"$work/reroll.out" 2>"$work/reroll.err"
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "reroll: exit $rc"
grep -qF "didn't find any options to reroll to" "$work/reroll.err" || fail "reroll: $(cat "$work/reroll.err")"
"$tool" list "$D" --content-dir "$C" >"$work/after.out"
[ "$(cut -d' ' -f1 "$work/after.out")" = "$(cut -d' ' -f1 "$work/won.out")" ] || fail "the set changed: $(cat "$work/after.out")"
echo "ok: a refused reroll keeps the set"

[ -n "$glimra" ] || exit 0
# race NAME INPUT: zone 1 track 1 on a fresh folder with the fixture goals unlocked; its goal list.
race() {
  local data="$work/race-$1"
  "$glimra" --headless --data-dir "$data" --content-dir "$C" --unlock-daily-goals --dev-mode career 1 1 \
    --input "$2" >"$data.out" 2>"$data.err" || fail "race $1: $(tail -3 "$data.err")"
  "$tool" list "$data" --content-dir "$C" >"$data.list"
}
race flips "$fixtures/flip_win.txt"
grep -qE '^place [1-3] of ' "$work/race-flips.out" || fail "flip_win is not in the top three: $(cat "$work/race-flips.out")"
grep -qx 'goal_1_BackflipsDone_2_regular 2/2 completed' "$work/race-flips.list" || fail "flips: $(cat "$work/race-flips.list")"
grep -qx 'goal_1_CareerWins_2_regular 1/2 open' "$work/race-flips.list" || fail "flips, career wins: $(cat "$work/race-flips.list")"
grep -qx 'goal_1_CompleteAllGoals_1_completeAll 1/3 open' "$work/race-flips.list" ||
  fail "flips, complete-all: $(cat "$work/race-flips.list")"
race hold hold
grep -qx 'goal_1_BackflipsDone_2_regular 0/2 open' "$work/race-hold.list" || fail "hold: $(cat "$work/race-hold.list")"
echo "ok: the game's career race completes the backflip goal"

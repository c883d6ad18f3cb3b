#!/usr/bin/env bash
# The event daily goals through the game's own event race: with fixture tables of zone 1
# (complete-all, regular "Jams Played" 1 and "Events Played" 1, difficult "Airtime" 10), a jam
# published to a live glimra-server and won on its first track completes both event goals, and
# the complete-all goal counts them.
#   glimra_missions_event.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
C="$work/C"
content_with_goals "$C" "$source/data" "$source/tests/fixtures/missions/event_goals"
key="$work/signin.key"
(umask 077 && printf "missions-event-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
"$server" --db "$work/S.db" --publish-event "$source/tests/fixtures/modes/jam.json" >"$work/publish.out" 2>&1 ||
  fail "publish: $(cat "$work/publish.out")"
start_server "$server" "$work/S.db" --signin-key-file "$key"
backend="${server_url%/}"
D="$work/D"
"$userdata" sync "$D" --backend "$backend" --player ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"

"$glimra" --headless --content-dir "$C" --data-dir "$D" --backend "$backend" --unlock-daily-goals \
  --dev-mode event 9001 0 --input hold >"$work/race.out" 2>"$work/race.err" || fail "race: $(tail -5 "$work/race.err")"
grep -qE '^place 1 of 1 ' "$work/race.out" || fail "race not won: $(cat "$work/race.out")"
# The signed-in player's Missions section (glimra-missions reads the signed-out one).
missions=$(ls "$D"/*/Data/Unencrypted-Missions+Data.glmx | grep -v /not-logged-in/ | head -n1)
[ -n "$missions" ] || fail "no Missions section for ana: $(ls "$D")"
jq -r '.savedValue | fromjson | .dailyGoals[] |
  "\(.id) \(.sessionsCompleted // .missionsCompleted // "-")"' "$missions" >"$work/goals.out"
for line in 'goal_1_JamsPlayed_1_regular 1' 'goal_1_EventsPlayed_1_regular 1' 'goal_1_CompleteAllGoals_1_completeAll 2'; do
  grep -qx "$line" "$work/goals.out" || fail "no '$line': $(cat "$work/goals.out")"
done
echo "ok: a won jam completes the jam and event goals"

#!/usr/bin/env bash
# The event's screen from the main menu: the hub's jam card opens it, the player is entered into
# the event (the server's answer gives the session counts) and each track shows its race widget,
# best time and rank. After a run on the first track it shows that run's time and rank (1 of 1
# is the top 100 %, where an unranked track starts: no arrow), and the race gives way to buying
# more sessions. Another player's first track's race button asks for the event race's session.
set -euo pipefail
glimra=$1 server=$2 userdata=$3 career=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "event-screen-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
"$server" --db "$work/S.db" --publish-event "$fixtures/modes/jam.json" >"$work/publish.out" 2>&1 ||
  fail "publish: $(cat "$work/publish.out")"
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"
D="$work/D"
for t in 1 2 3 4 5 6 7 8 9; do
  "$career" win "$D" 1 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win $t: $(cat "$work/win.out")"
done
"$userdata" sync "$D" --backend "$backend" --player ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"
# A nation, so the card opens the event without asking for one.
"$userdata" profile "$D" nation SE >"$work/profile.out" 2>&1 || fail "profile: $(cat "$work/profile.out")"

# The held run's time on the first track.
held="1:09.391"
game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
run screen --input "$fixtures/events/event_screen.txt" --frames 600
out="$work/screen.out"
for line in "event 9001 page loaded cards 2 selected 0 time --:--.--- rank -" \
  "track 0 sweden_ice_run sessions 1 sessions left race shown buy hidden time --:--.--- rank - arrow none" \
  "track 1 sweden_lakes sessions 1 sessions left race shown buy hidden time --:--.--- rank - arrow none"; do
  grep -qxF "$line" "$out" || fail "no '$line': $(cat "$out")"
done
grep -q '^menus MainMenu GameModeMenu EventTracksMenu' "$out" || fail "the stack: $(grep '^menus' "$out")"
grep -q 'glimra/events/enterraceevent' "$work/L" || fail "no entry in the log"
echo "ok: the event's screen from the main menu"

run race --dev-mode event 9001 0 --input hold
has race 'highscore event-jam9001|sweden_ice_run uploaded'
run again --input "$fixtures/events/event_screen.txt" --frames 600
out="$work/again.out"
for line in "event 9001 page loaded cards 2 selected 0 time --:--.--- rank 1/1" \
  "track 0 sweden_ice_run sessions wait or buy more sessions race hidden buy shown time $held rank 1/1 arrow none" \
  "track 1 sweden_lakes sessions 1 sessions left race shown buy hidden time --:--.--- rank - arrow none"; do
  grep -qxF "$line" "$out" || fail "after the run, no '$line': $(cat "$out")"
done
grep -q '"glimra/getleaderboardrank"' "$work/L" || fail "no rank request in the log"
echo "ok: after a run the first track shows its time and its rank"

E="$work/E"
for t in 1 2 3 4 5 6 7 8 9; do
  "$career" win "$E" 1 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win $t: $(cat "$work/win.out")"
done
"$userdata" sync "$E" --backend "$backend" --player bo --signin-key-file "$key" >"$work/sync-bo.out" 2>&1 ||
  fail "sync bo: $(cat "$work/sync-bo.out")"
"$userdata" profile "$E" nation SE >"$work/profile-bo.out" 2>&1 || fail "profile bo: $(cat "$work/profile-bo.out")"
bo=("$glimra" --headless --content-dir "$content" --data-dir "$E" --backend "$backend")
run_exits terms-bo 0 "${bo[@]}" --input "$fixtures/startup/accept_terms.txt" --frames 300
run_exits race-bo 0 "${bo[@]}" --input "$fixtures/events/event_race.txt" --frames 800
[ "$(grep -c '"glimra/events/starteventrace"' "$work/L")" -eq 2 ] || fail "not two session starts: $(grep -c starteventrace "$work/L")"
echo "ok: a track's race button on the event's screen asks the server for the race's session"

#!/usr/bin/env bash
# A jam race as a player has it: the main menu's race button, the hub's jam card, the first
# track's race button, the loading screen's start, then the throttle held from the gate (held
# before the start, it revs the sled against the gate and the run depends on for how long); the
# end screen shows the run beside no ghost (a win), no best before it and the new rank once the run is stored;
# ending the session goes back to the event's screen, where the track waits for sessions, and
# buying more goes through the switched-off endpoint: an error, the wallet unchanged; then the
# track's board, back on the screen the event's overall board, and the track's board once more,
# where the run's watch button plays it.
set -euo pipefail
glimra=$1 server=$2 userdata=$3 career=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "event-race-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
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
"$userdata" profile "$D" nation SE >"$work/profile.out" 2>&1 || fail "profile: $(cat "$work/profile.out")"
"$userdata" wallet "$D" earn soft 500 >"$work/earn.out" 2>&1 || fail "earn: $(cat "$work/earn.out")"

# The held run's time on the first track, wherever a line shows it.
held="1:09.391"
game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
"$userdata" wallet "$D" show >"$work/before.out" 2>&1 || fail "wallet: $(cat "$work/before.out")"
run race --input "$fixtures/events/jam_race.txt" --frames 8400
for line in "event 9001 page loaded cards 2 selected 0 time --:--.--- rank -" \
  "track 0 sweden_ice_run sessions 1 sessions left race shown buy hidden time --:--.--- rank - arrow none" \
  "eventend time $held best none outcome Win rank - newrank 100%(#1) button Menus/EventEndRaceMenu/NewRace" \
  "eventend you ana opponent none" \
  "track 0 sweden_ice_run sessions wait or buy more sessions race hidden buy shown time $held rank 1/1 arrow none" \
  "menus MainMenu GameModeMenu EventTracksMenu | popups GenericErrorPopup" \
  "board tab Global rank 1 page top rows 1" "1 ana $held me" \
  "menus MainMenu GameModeMenu EventTracksMenu EventLeaderboardMenu | popups"; do
  has race "$line"
done
"$userdata" wallet "$D" show >"$work/after.out" 2>&1 || fail "wallet: $(cat "$work/after.out")"
# Back on the screen, the overall button opens the event's overall board, the run alone on it.
[ "$(grep -cxF "board tab Global rank 1 page top rows 1" "$work/race.out")" -eq 2 ] ||
  fail "no overall board: $(grep '^board\|^menus' "$work/race.out")"
[ "$(grep -cxF "menus MainMenu GameModeMenu EventTracksMenu EventLeaderboardMenu | popups" "$work/race.out")" -eq 2 ] ||
  fail "the overall board did not open over the screen: $(grep '^menus' "$work/race.out")"
# The track's board again: its row's watch button plays the run, the menus stashed under the race.
has race "menus MainMenu GameModeMenu EventTracksMenu EventLeaderboardMenu MenuStash | popups"
[ "$(grep '^hud ' "$work/race.out" | tail -n 1)" != "hud none" ] || fail "no race to watch: $(grep '^hud' "$work/race.out")"
cmp -s "$work/before.out" "$work/after.out" || fail "the wallet moved: $(cat "$work/before.out") / $(cat "$work/after.out")"
grep -q '"glimra/events/enterraceevent"' "$work/L" || fail "no entry in the log"
[ "$(grep -c '"glimra/events/starteventrace"' "$work/L")" -eq 1 ] || fail "not one session start"
! grep -q 'buyraceeventsessions' "$work/L" || fail "sessions were bought"
echo "ok: a jam race from the main menu to its end screen, back to the event's screen, its track's and its overall leaderboard, and the run watched"

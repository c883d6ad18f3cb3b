#!/usr/bin/env bash
# A versus race from an event's track board: bo's run of the jam's first track is on its board;
# ana, with her free session still unused, opens the track's board from the event's screen and
# presses the row's versus button: the race against bo's run, with a longer pause than bo's (a
# loss to that run, where a race beside no ghost is a win), ends on the event's end screen with
# the new rank among the two and the loss's restart button, whose store opens over it and comes
# back to it; the session is started once and bo's run downloaded once. ana is in a team: her name
# on the end screen carries it.
set -euo pipefail
glimra=$1 server=$2 userdata=$3 career=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "event-versus-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
"$server" --db "$work/S.db" --publish-event "$fixtures/modes/jam.json" >"$work/publish.out" 2>&1 ||
  fail "publish: $(cat "$work/publish.out")"
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"

# bo's run, through the developer start of the event race.
"$userdata" sync "$work/bo" --backend "$backend" --player bo --signin-key-file "$key" >"$work/sync-bo.out" 2>&1 ||
  fail "sync bo: $(cat "$work/sync-bo.out")"
game=("$glimra" --headless --content-dir "$content")
run race-bo --data-dir "$work/bo" --backend "$backend" --dev-mode event 9001 0 --input "$fixtures/menus/board_2.txt"
grep -qx 'highscore event-jam9001|sweden_ice_run uploaded' "$work/race-bo.out" || fail "bo: $(cat "$work/race-bo.out")"

D="$work/D"
for t in 1 2 3 4 5 6 7 8 9; do
  "$career" win "$D" 1 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win $t: $(cat "$work/win.out")"
done
"$userdata" sync "$D" --backend "$backend" --player ana --signin-key-file "$key" \
  --set Teams+Data '{"teamId":"t1","teamName":"Northern"}' >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"
"$userdata" profile "$D" nation SE >"$work/profile.out" 2>&1 || fail "profile: $(cat "$work/profile.out")"
game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
: >"$work/L"
run versus --input "$fixtures/events/versus_race.txt" --frames 6600
has versus "board tab Global rank - page top rows 1"
grep -qE '^1 bo [0-9:.]+ other$' "$work/versus.out" || fail "bo's row: $(grep -A1 '^board' "$work/versus.out")"
grep -qxE 'eventend time 1:[0-9]{2}\.[0-9]{3} best none outcome Lose rank - newrank 100%\(#2\) button Menus/EventEndRaceMenu/Restart' \
  "$work/versus.out" ||
  fail "end screen: $(grep '^eventend\|^menus' "$work/versus.out")"
has versus "eventend you ana [Northern] opponent bo"
grep -q '^menus .*EventEndRaceMenu' "$work/versus.out" || fail "not the event's end screen: $(grep '^menus' "$work/versus.out")"
# Its store opens over it, and closing the store comes back to it.
has versus "menus MainMenu GameModeMenu EventTracksMenu EventLeaderboardMenu MenuStash EventEndRaceMenu StoreMenu | popups"
[ "$(grep '^menus' "$work/versus.out" | tail -n 1)" = "menus MainMenu GameModeMenu EventTracksMenu EventLeaderboardMenu MenuStash EventEndRaceMenu | popups" ] ||
  fail "not back from the store: $(grep '^menus' "$work/versus.out")"
[ "$(grep -c '"glimra/events/starteventrace"' "$work/L")" -eq 1 ] || fail "not one session start: $(cat "$work/L")"
[ "$(grep -c '"glimra/gethighscoreblob"' "$work/L")" -eq 1 ] || fail "bo's run not downloaded once: $(cat "$work/L")"
echo "ok: a versus race from the track's board row to the event's end screen"

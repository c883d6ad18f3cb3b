#!/usr/bin/env bash
# --dev-mode event as a player meets a jam: the event published to a live glimra-server (one
# free session a track each day), a folder signed in as ana; full throttle on its first track
# races without a ghost (no one on the board yet), wins, and uploads the time to the track's
# event board (ana there); the analytics heard the race start and finish; the server logged one
# session start and no purchase. A scrub event with unlimited sessions races on the duel's bar
# without the challenge's countdown and with the whip forced on. A second start
# the same day is refused by the server ("failed", exit 1); an unknown event fails the same way;
# a script whose last line comes after the finish is played to it and the run then ends;
# bad arguments are refused with exit 2.
#   glimra_dev_mode_event.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_HIGHSCORE SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 highscore=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
key="$work/signin.key"
(umask 077 && printf "dev-mode-event-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
"$server" --db "$work/S.db" --publish-event "$source/tests/fixtures/modes/jam.json" >"$work/publish.out" 2>&1 ||
  fail "publish: $(cat "$work/publish.out")"
grep -qx 'event 9001' "$work/publish.out" || fail "publish: $(cat "$work/publish.out")"
"$server" --db "$work/S.db" --publish-event "$source/tests/fixtures/modes/scrub.json" >"$work/publish2.out" 2>&1 ||
  fail "publish: $(cat "$work/publish2.out")"
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"
D="$work/D"
"$userdata" sync "$D" --backend "$backend" --player ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"

mode() { run_exits "$1" "$2" "$glimra" --headless --content-dir "$content" "${@:3}"; }

mode race 0 --data-dir "$D" --backend "$backend" --dev-mode event 9001 0 --input hold
out="$work/race.out"
grep -qE '^place 1 of 1 time [0-9]+\.[0-9]{3}$' "$out" || fail "race: $(cat "$out")"
grep -qx 'highscore event-jam9001|sweden_ice_run uploaded' "$out" || fail "race: $(cat "$out")"
time=$(awk 'NR==1{print $6}' "$out")
echo "ok: the jam's first track is raced and uploaded ($time)"

# The race's start and end as analytics heard them.
heard=$(jq -r 'select(.event=="race_started" or .event=="race_ended") |
  "\(.event) \(.params.race_id) \(.params.race_type) \(.params.track_id // .params.end_reason)"' "$D/analytics.jsonl")
[ "$heard" = $'race_started event_9001_sweden_ice_run event_race_jam sweden_ice_run\nrace_ended event_9001_sweden_ice_run event_race_jam finished' ] ||
  fail "analytics: $heard"
echo "ok: analytics heard the race start and its finish"

"$highscore" board --backend "$backend" 'event-jam9001|sweden_ice_run' >"$work/board.out" 2>&1 ||
  fail "board: $(cat "$work/board.out")"
grep -qP "^1\t${time}[0-9]*\tana" "$work/board.out" || fail "board: ana not at $time: $(cat "$work/board.out")"
[ "$(grep -c '"glimra/events/starteventrace"' "$work/L")" -eq 1 ] || fail "not one session start: $(grep -c starteventrace "$work/L")"
! grep -q 'buyraceeventsessions' "$work/L" || fail "a purchase was asked for"
echo "ok: ana is on the event board; one session was started and none bought"

mode scrub 0 --data-dir "$D" --backend "$backend" --dev-mode event 9002 0 --input "$source/tests/fixtures/modes/hud.txt"
grep -qx 'hud shown bar duel challenge hidden whip on restart shown' "$work/scrub.out" || fail "scrub: $(cat "$work/scrub.out")"
grep -qE '^place 1 of 1 time ' "$work/scrub.out" || fail "scrub: $(cat "$work/scrub.out")"
echo "ok: the scrub event's HUD: no countdown, the whip forced on"

mode again 1 --data-dir "$D" --backend "$backend" --dev-mode event 9001 0 --input hold
grep -q '^failed ' "$work/again.out" || fail "again: $(cat "$work/again.out")"
grep -q '^place' "$work/again.out" && fail "again raced: $(cat "$work/again.out")"
mode unknown 1 --data-dir "$D" --backend "$backend" --dev-mode event 4242 0 --input hold
grep -qx 'failed No race event with id 4242' "$work/unknown.out" || fail "unknown: $(cat "$work/unknown.out")"
echo "ok: a second start the same day and an unknown event fail"

# A script whose last line comes after the finish: the result lines, then its line, then the end.
E="$work/E"
"$userdata" sync "$E" --backend "$backend" --player bo --signin-key-file "$key" >"$work/sync-bo.out" 2>&1 ||
  fail "sync bo: $(cat "$work/sync-bo.out")"
mode past 0 --data-dir "$E" --backend "$backend" --dev-mode event 9001 0 \
  --input "$source/tests/fixtures/modes/event_past_finish.txt"
grep -qx 'highscore event-jam9001|sweden_ice_run uploaded' "$work/past.out" || fail "past: $(cat "$work/past.out")"
[ "$(tail -n1 "$work/past.out" | cut -d' ' -f1)" = endrace ] || fail "past: the script's last line: $(cat "$work/past.out")"
echo "ok: a script running past the finish is played to its last line, and the run ends"

mode badtrack 2 --data-dir "$D" --dev-mode event 9001 -1
mode badid 2 --data-dir "$D" --dev-mode event jam 0
echo "ok: bad arguments are refused"

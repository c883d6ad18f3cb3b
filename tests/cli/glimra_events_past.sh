#!/usr/bin/env bash
# An ended event with an unclaimed prize as a player meets it: an autumn jam (one track, a free
# session, prizes for first place and the top tenth) ending in an hour is raced by ana, then
# published again as ended a minute ago; from the main menu the hub's past events card opens the
# events menu, which asks the prize board's rank alone and, as ana's rank earns a prize, moves
# the card to the first tab and opens the event's screen, whose prize list has ana's row.
#   glimra_events_past.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_CAREER SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 career=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "events-past-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
now=$(( $(date +%s) * 1000 ))
# The event's prize picture, on a server of its own: its address goes into the event before the
# game's server starts.
mkdir -p "$work/files"
cp "$content/Bundles/Ads/BillboardPlaceholder0.png" "$work/files/prizes.png"
start_server "$server" "$work/F.db" --files "$work/files"
files_pid=$server_pid
picture="${server_url}files/prizes.png"
# Each start below replaces the exit trap: both servers go at the end.
keep_files() { trap 'kill "$server_pid" "$files_pid" 2>/dev/null || true' EXIT; }
prizes='[{"rewardType":"softCurrency","rewardValue":"1000","positionMin":1,"positionMax":1,"positionType":"position"},{"rewardType":"softCurrency","rewardValue":"100","positionMin":1,"positionMax":10,"positionType":"percentage"}]'
autumn() {
  jq --argjson n "$now" --argjson e "$1" --arg p "$prizes" --arg img "$picture" '.id = 9101 |
    .boardId = "autumn9101" | .name = "Autumn Jam" | .tracks = ["sweden_ice_run"] | .sessionFreeDailyCount = 1 |
    .prizes = $p | .prizeListImageUrl = $img |
    .startDate = $n - 86400000 | .endDate = $e' "$fixtures/modes/jam.json" >"$work/autumn.json"
  "$server" --db "$work/S.db" --publish-event "$work/autumn.json" >"$work/publish.out" 2>&1 ||
    fail "publish: $(cat "$work/publish.out")"
}
autumn $((now + 3600000))
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
keep_files
backend="${server_url%/}"
D="$work/D"
for t in 1 2 3 4 5 6 7 8 9; do
  "$career" win "$D" 1 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win $t: $(cat "$work/win.out")"
done
"$userdata" sync "$D" --backend "$backend" --player ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"
"$userdata" profile "$D" nation SE >"$work/profile.out" 2>&1 || fail "profile: $(cat "$work/profile.out")"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run race --dev-mode event 9101 0 --input hold
grep -qx 'highscore event-autumn9101|sweden_ice_run uploaded' "$work/race.out" || fail "race: $(cat "$work/race.out")"

# Ended a minute ago: published again with the server stopped, then started on the same data.
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
now=$(( $(date +%s) * 1000 ))
autumn $((now - 60000))
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L2"
keep_files
backend="${server_url%/}"
game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
# The cached list would stand for 300 s of server time: as five minutes later, it is gone.
rm -rf "$D/Cache/CachedRaceEvents"
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
run past --input "$fixtures/events/past.txt" --frames 900
out="$work/past.out"
grep -q '^menus MainMenu GameModeMenu EventsMenu EventTracksMenu' "$out" || fail "the stack: $(grep '^menus' "$out")"
grep -q "^events tab history active 9101 past none" "$out" || fail "the tabs: $(grep '^events' "$out")"
has past "eventprizes rank 1 rows position 1-1 soft=1000 reached, percentage 1-10 soft=100 -, none -"
ranks=$(jq -c 'select(.path=="glimra/getleaderboardrank") | .data.boardIds' "$work/L2")
echo "$ranks" | grep -qxF '["event-autumn9101|sweden_ice_run"]' || fail "no prize board request alone: $ranks"
echo "ok: an ended event's prize from the main menu"

# The prize table from the event's screen (with the event's prize picture) and the claim: the rank's prize (first place, not the
# top tenth's on top of it) once, the event finished for the player in the cached list too.
soft_of() { "$userdata" wallet "${1:-$D}" show 2>/dev/null | awk '$1 == "soft" { print $2 }'; }
before=$(soft_of)
# A copy of the player and the server as they stand, for the prize panel's claim below.
cp -a "$D" "$work/P"
for f in S.db S.db-wal S.db-shm; do [ ! -e "$work/$f" ] || cp "$work/$f" "$work/S2${f#S}"; done
run prizes --input "$fixtures/events/prizes.txt" --frames 1300
has prizes "prizes rank 1 claim shown rows position 1-1 soft=1000 reached, percentage 1-10 soft=100 -, none -"
has prizes "menus MainMenu GameModeMenu EventsMenu EventTracksMenu | popups ShowStorePurchasePopup"
has prizes "prizes rank 1 claim hidden rows position 1-1 soft=1000 reached, percentage 1-10 soft=100 -, none -"
# The table's own picture of the event, both times.
[ "$(grep -c '^prizeimage shown 192x' "$work/prizes.out")" = 2 ] || fail "the prize picture: $(grep '^prizeimage' "$work/prizes.out")"
after=$(soft_of)
[ "$((after - before))" -eq 1000 ] || fail "the claim paid $((after - before)), not 1000"
# The claim's request, then the ones an ended event's overall rank sends again as it closes the
# event for the player: the screen's prize panel on coming back, and the table opened once more.
[ "$(grep -c '"glimra/events/finishraceevent"' "$work/L2")" -eq 3 ] ||
  fail "finish requests: $(grep -c finishraceevent "$work/L2")"
grep -rqsE '"didFinish" ?: ?true' "$D/Cache/CachedRaceEvents" || fail "the cached event is not finished"
echo "ok: the prize claimed from the event's prize table"

# The same prize claimed from the event screen's prize panel instead: the rank's merged prize once,
# through one finish request, and the event's screen closed.
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
start_server "$server" "$work/S2.db" --signin-key-file "$key" --request-log "$work/L3"
keep_files
backend="${server_url%/}"
P="$work/P"
game=("$glimra" --headless --content-dir "$content" --data-dir "$P" --backend "$backend")
before=$(soft_of "$P")
run panel --input "$fixtures/events/panel_claim.txt" --frames 900
has panel "menus MainMenu GameModeMenu EventsMenu | popups ShowStorePurchasePopup"
after=$(soft_of "$P")
[ "$((after - before))" -eq 1000 ] || fail "the panel's claim paid $((after - before)), not 1000"
[ "$(grep -c '"glimra/events/finishraceevent"' "$work/L3")" -eq 1 ] ||
  fail "panel finish requests: $(grep -c finishraceevent "$work/L3")"
echo "ok: the prize claimed from the event screen's prize panel"

#!/usr/bin/env bash
# The event's screen from the main menu: the hub's jam card opens it, the player is entered into
# the event (the server's answer gives the session counts) and each track shows its race widget.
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

game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
run screen --input "$fixtures/events/event_screen.txt" --frames 600
out="$work/screen.out"
for line in "event 9001 page loaded cards 2 time --:--.---" \
  "track 0 forest_loop sessions 1 sessions left race shown buy hidden time --:--.---" \
  "track 1 sweden_lakes sessions 1 sessions left race shown buy hidden time --:--.---"; do
  grep -qxF "$line" "$out" || fail "no '$line': $(cat "$out")"
done
grep -q '^menus MainMenu GameModeMenu EventTracksMenu' "$out" || fail "the stack: $(grep '^menus' "$out")"
grep -q 'glimra/events/enterraceevent' "$work/L" || fail "no entry in the log"
echo "ok: the event's screen from the main menu"

#!/usr/bin/env bash
# Team play from the teams' developer menu, its switched-off endpoints answered by --dev-answers:
# the team jam tab's standings, rank and trend, its track's picture, and its race button with no
# ticket (the get-more-tickets popup) and with one (the event entered, the jam race on its first
# track with the ticket pending, then spent as the race is entered).
#   glimra_team_play.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
fixtures="$source/tests/fixtures/teams"
key="$work/signin.key"
(umask 077 && printf "team-play-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
# The jam is published too, so its race has a session to start.
"$server" --db "$work/server.db" --publish-event "$fixtures/teamjam.json" >"$work/publish.out" 2>&1 ||
  fail "publish: $(cat "$work/publish.out")"
start_server "$server" "$work/server.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"
now_utc=$(date -u +%Y-%m-%dT%H:%M:%S.0000000Z)
now_local=$(date +%Y-%m-%dT%H:%M:%S.0000000)

# player DIR NAME TICKETS: signed in as NAME in team t1, holding TICKETS, the last one used now.
player() {
  run_exits "terms_$(basename "$1")" 0 "$glimra" --headless --content-dir "$source/data" --data-dir "$1" \
    --backend "$backend" --frames 300 --input "$source/tests/fixtures/startup/accept_terms.txt"
  "$userdata" sync "$1" --backend "$backend" --player "$2" --signin-key-file "$key" --set Teams+Data \
    "{\"teamId\":\"t1\",\"teamName\":\"Northern\",\"ticketCount\":$3,\"ticketTimeStamp\":\"$now_local\",\"timeAtLastUsedTicket\":\"$now_utc\"}" \
    >"$1.sync" 2>&1 || fail "sync: $(cat "$1.sync")"
}
requests() { [ -f "$1/dev-requests.jsonl" ] && jq -r '.path | sub(".*/"; "")' "$1/dev-requests.jsonl" | paste -sd ' ' || true; }
teams() { "$glimra" --headless --content-dir "$source/data" --data-dir "$1" --backend "$backend" --dev-menu DevTeams \
  "${@:2}"; }
# answers DIR FIXTURE: the fixture with the signed-in user id for "ANA".
answers() {
  local ana
  ana=$(basename "$(dirname "$(dirname "$(find "$1" -name "*-Teams+Data.glmx" | head -n1)")")")
  sed "s/\"ANA\"/\"$ana\"/" "$fixtures/$2" >"$1.answers.json"
}

# The jam's standings: the team's points and rank going up from unranked, the members by time (a
# stranger's score skipped), those without a score last; no ticket: the get-more-tickets popup.
J="$work/J"
player "$J" gp-ana 0
answers "$J" jam.json
run_exits jam_out 0 teams "$J" --dev-answers "$J.answers.json" --input "$fixtures/jam.txt"
expected='jam event points 123.45 rank #7 arrow up
member bo 0:58.900
member ana 1:01.200
member dee N/A
member cy N/A'
[ "$(grep -A4 -m1 '^jam event' "$work/jam_out.out")" = "$expected" ] || fail "the standings: $(cat "$work/jam_out.out")"
# Behind the tab, the picture of the jam's first track's environment.
has jam_out "jambackground environment_forest"
grep -q '^menus .* TeamMenu | popups TeamGetMoreTicketsPopup$' "$work/jam_out.out" ||
  fail "no get-more-tickets popup at 0 tickets: $(cat "$work/jam_out.out")"
jq -s -e '[.[] | select(.path | endswith("getusersleaderboard"))] | .[0].data as $d |
          $d.includeTeamPoints == true and $d.teamId == "t1" and ($d.userIds | length) == 4 and
          ($d.boardId | length) > 0' "$J/dev-requests.jsonl" >/dev/null ||
  fail "the board request: $(cat "$J/dev-requests.jsonl")"
[ -z "$(requests "$J" | tr ' ' '\n' | grep '^enterraceevent$' || true)" ] || fail "entered without a ticket: $(requests "$J")"

# One ticket: the event entered, then the jam race on its first track with the ticket pending.
R="$work/R"
player "$R" gp-ray 1
answers "$R" jam.json
run_exits jam_race 0 teams "$R" --dev-answers "$R.answers.json" --input "$fixtures/jam_race.txt" --frames 1500
[ "$(requests "$R" | tr ' ' '\n' | grep -c '^enterraceevent$')" = 1 ] || fail "the entry: $(requests "$R")"
jq -s -e '[.[] | select(.path | endswith("enterraceevent"))] | .[0].data | .eventId == 9501 and .limitPlayerCount == true' \
  "$R/dev-requests.jsonl" >/dev/null || fail "the entry's fields: $(cat "$R/dev-requests.jsonl")"
has jam_race "jam none pending true"
[ "$(grep '^hud ' "$work/jam_race.out" | tail -n 1)" != "hud none" ] || fail "no jam race: $(cat "$work/jam_race.out")"
grep '"glimra/events/starteventrace"' "$work/L" | grep -q '"trackIndex":0' || fail "not the first track: $(cat "$work/L")"
# Entering the race spent the ticket set aside.
tickets=$("$userdata" dump "$R" 2>/dev/null | sed -n 's/^Teams+Data .*"ticketCount":\([0-9]*\).*/\1/p')
[ "$tickets" = 0 ] || fail "tickets after entering the jam race: $tickets"

# The goals: the completed, unclaimed goal first; the other's bar half green (frame 510, 500 of it
# usable) and no yellow; the claim pays its 200 soft into the wallet and disables the button.
soft() { "$userdata" wallet "$1" show | sed -n 's/^soft \([0-9]*\) .*/\1/p'; }
G="$work/G"
player "$G" gp-gus 0
answers "$G" goals.json
before=$(soft "$G")
run_exits goals 0 teams "$G" --dev-answers "$G.answers.json" --input "$fixtures/goals.txt"
expected='goals week this
goal claim_free_bags bars 500 0 claim Proceed
goal win_races_any bars 250 0 claim hidden'
[ "$(grep -A2 -m1 '^goals week' "$work/goals.out")" = "$expected" ] || fail "the goals: $(cat "$work/goals.out")"
[ "$(grep -A1 '^goals week' "$work/goals.out" | tail -n 1)" = "goal claim_free_bags bars 500 0 claim Disabled" ] ||
  fail "after the claim: $(cat "$work/goals.out")"
[ "$(soft "$G")" = $((before + 200)) ] || fail "soft after the claim: $before then $(soft "$G")"
jq -s -e '[.[] | select(.path | endswith("getteamgoals"))] | .[0].data.teamId == "t1"' "$G/dev-requests.jsonl" \
  >/dev/null || fail "the goals request: $(cat "$G/dev-requests.jsonl")"
# A goal for a tier 3 sled: the go-to button asks to get one before going; no thanks stays.
jq '.getteamgoals.teamGoals.bikeModifiers = ["tier_3", ""]' "$G.answers.json" >"$G.tier.json"
run_exits goals_tier 0 teams "$G" --dev-answers "$G.tier.json" --input "$fixtures/goals_tier.txt"
grep -q 'This goal needs a tier 3 sled. Get one in the garage.' "$work/goals_tier.out" ||
  fail "no tier question: $(cat "$work/goals_tier.out")"
[ "$(grep '^menus ' "$work/goals_tier.out" | sed 's/.* | popups //' | paste -sd '|')" = "TeamGoalsPopup GenericPopup|TeamGoalsPopup" ] ||
  fail "the tier question's popups: $(cat "$work/goals_tier.out")"

# The boards: the teams with the player's own pinned at the saved rank; the players sorted by time
# (equal times by user id), the page's 61.5 s of the player replaced by the 61.2 s the jam tab
# knows, the rank answer pinned.
B="$work/B"
player "$B" gp-ana 0
answers "$B" board.json
run_exits board 0 teams "$B" --dev-answers "$B.answers.json" --input "$fixtures/board.txt"
expected='teamboard teams board total 20 top 0
yours 7 Northern 123.45
team 1 Polar 500.00
team 7 Northern 123.45'
[ "$(grep -A3 -m1 '^teamboard teams' "$work/board.out")" = "$expected" ] || fail "the teams board: $(cat "$work/board.out")"
expected='teamboard players board total 40 top 0
yours 3 ana 1:01.200
player 1 bo 0:58.900
player 2 zz 0:58.900
player 3 ana 1:01.200'
[ "$(grep -A4 -m1 '^teamboard players' "$work/board.out")" = "$expected" ] ||
  fail "the players board: $(cat "$work/board.out")"

# The chat: empty without a chat service; with its lines, none shown before they are measured,
# then each kind's height, the 200-letter line 60 + 40 a line over several lines.
run_exits chat_empty 0 teams "$J" --input "$fixtures/chat_empty.txt"
has chat_empty "chat rows 0"
grep -q '^menus .* | popups ChatPopup$' "$work/chat_empty.out" || fail "no chat popup: $(cat "$work/chat_empty.out")"
run_exits chat 0 teams "$J" --input "$fixtures/chat.txt"
[ "$(head -n 1 "$work/chat.out")" = "chat rows 0" ] || fail "rows before measuring: $(cat "$work/chat.out")"
expected='chat rows 5
row self 100
row other 100
row ticket 160
row system 70'
[ "$(grep -A4 '^chat rows 5' "$work/chat.out")" = "$expected" ] || fail "the chat rows: $(cat "$work/chat.out")"
long=$(grep -A5 '^chat rows 5' "$work/chat.out" | tail -n 1 | sed -n 's/^row other \([0-9]*\)$/\1/p')
[ -n "$long" ] && [ "$long" -gt 100 ] && [ $(((long - 60) % 40)) = 0 ] || fail "the long line's row: $(cat "$work/chat.out")"
echo "ok: the team jam tab, the team goals, the team boards and the chat"

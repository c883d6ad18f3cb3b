#!/usr/bin/env bash
# The team screens from the main menu, their switched-off endpoints answered by --dev-answers:
# the top bar's teams button (locked without a team list), the finder's rows, sorting and search,
# a list naming the player's team, founding a team (the palette's padlock, the fee paid only
# after the answer, the store without the fee, the level gate) and the team menu with its member
# management under the viewer's rights, the team information popup with its application, and the
# ticket popups.
#   glimra_teams.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
soft() { "$userdata" wallet "$1" show | sed -n 's/^soft \([0-9]*\) .*/\1/p'; }
fixtures="$source/tests/fixtures/teams"
key="$work/signin.key"
(umask 077 && printf "teams-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/server.db" --signin-key-file "$key"
backend="${server_url%/}"

# player DIR XP SOFT NAME [TEAM]: a folder signed in as NAME with that much experience added and
# exactly SOFT soft currency (and that Team section record). Each wallet scenario has its own
# player, as the game's sync carries a wallet to the server.
player() {
  run_exits "terms_$(basename "$1")" 0 "$glimra" --headless --content-dir "$source/data" --data-dir "$1" \
    --backend "$backend" --frames 300 --input "$source/tests/fixtures/startup/accept_terms.txt"
  "$userdata" sync "$1" --backend "$backend" --player "$4" --signin-key-file "$key" ${5:+--set Teams+Data "$5"} \
    >"$1.sync" 2>&1 || fail "sync: $(cat "$1.sync")"
  "$userdata" progression "$1" add-xp "$2" >"$1.xp" 2>&1 || fail "add-xp: $(cat "$1.xp")"
  local have
  have=$(soft "$1")
  if [ "$3" -gt "$have" ]; then
    "$userdata" wallet "$1" earn soft $(($3 - have)) >"$1.soft" 2>&1 || fail "earn: $(cat "$1.soft")"
  elif [ "$3" -lt "$have" ]; then
    "$userdata" wallet "$1" spend soft $((have - $3)) >"$1.soft" 2>&1 || fail "spend: $(cat "$1.soft")"
  fi
  [ "$(soft "$1")" = "$3" ] || fail "soft of $1: $(soft "$1")"
}
requests() { [ -f "$1/dev-requests.jsonl" ] && jq -r '.path | sub(".*/"; "")' "$1/dev-requests.jsonl" | paste -sd ' ' || true; }
teams() { "$glimra" --headless --content-dir "$source/data" --data-dir "$1" --backend "$backend" --dev-menu DevTeams \
  "${@:2}"; }

D="$work/D"
player "$D" 1030 1000 gp-ana

# Without answers the top bar's button shows the locked alert, and the finder its retry panel.
run_exits locked 0 teams "$D" --input "$fixtures/locked.txt"
grep -q '^menus .* | popups AlertPopup$' "$work/locked.out" || fail "the teams button: $(cat "$work/locked.out")"
grep -q 'Popup/AlertPopup/Locked\|Locked' "$work/locked.out" || fail "not the locked alert: $(cat "$work/locked.out")"
run_exits offline 0 teams "$D" --input "$fixtures/finder_offline.txt"
[ "$(grep -c '^teamfinder retry rows 0 order 1$' "$work/offline.out")" = 2 ] ||
  fail "the finder without answers: $(cat "$work/offline.out")"

run_exits about 0 teams "$D" --input "$fixtures/about.txt"
[ "$(grep '^menus ' "$work/about.out" | paste -sd '|')" = "menus MainMenu DevTeams TeamFinderMenu | popups AboutTeamsPopup|menus MainMenu DevTeams TeamFinderMenu | popups" ] ||
  fail "the about popup: $(cat "$work/about.out")"

# The list's rows (joinable first, then by type and size, as no friend is in any), the
# member-count sort three times and a search submitted twice.
F="$work/F"
cp -r "$D" "$F"
run_exits finder 0 teams "$F" --dev-answers "$fixtures/list.json" --input "$fixtures/finder.txt"
mapfile -t heads < <(grep -A1 '^teamfinder ' "$work/finder.out" | grep '^team ' || true)
grep -qx 'teamfinder list rows 5 order 1' "$work/finder.out" || fail "the first list: $(cat "$work/finder.out")"
rows=$(awk '/^teamfinder list rows 5 order 1$/{f=1;next} f&&/^team /{print;n++} n==5{exit}' "$work/finder.out")
expected='team Polar 10/50 Join Proceed
team Callers 49/50 Apply Proceed
team Full 50/50 View Tertiary
team Strong 30/50 View Tertiary
team Closed 20/50 View Tertiary'
[ "$rows" = "$expected" ] || fail "the rows: $rows"
[ "${heads[1]}" = "team Full 50/50 View Tertiary" ] && [ "${heads[2]}" = "team Polar 10/50 Join Proceed" ] &&
  [ "${heads[3]}" = "team Full 50/50 View Tertiary" ] || fail "the member-count sort: ${heads[*]}"
grep -qx 'teamfinder list rows 1 order 4' "$work/finder.out" || fail "the search: $(cat "$work/finder.out")"
[ "$(requests "$F" | tr ' ' '\n' | grep -c '^listteams$')" = 2 ] || fail "the list requests: $(requests "$F")"
jq -s -e '[.[] | select(.path | endswith("listteams"))] | .[0].data.excludeClosedTeams == true and
          .[1].data.teamName == "ice" and (.[1].data.excludeClosedTeams | not)' "$F/dev-requests.jsonl" >/dev/null ||
  fail "the list requests' fields: $(cat "$F/dev-requests.jsonl")"

# Choosing a language sends nothing; choosing a nation searches at once, with both.
cp -r "$D" "$work/FN"
run_exits finder_nation 0 teams "$work/FN" --dev-answers "$fixtures/list.json" --input "$fixtures/finder_nation.txt"
jq -s -e '[.[] | select(.path | endswith("listteams"))] | length == 2 and .[0].data.teamCountry == "" and
          .[1].data.teamCountry == "DZ" and .[1].data.language == "en"' "$work/FN/dev-requests.jsonl" >/dev/null ||
  fail "the nation's search: $(cat "$work/FN/dev-requests.jsonl")"

# A list answer naming the player's team: the congratulation alert over the team menu.
M="$work/M"
cp -r "$D" "$M"
run_exits myteam 0 teams "$M" --dev-answers "$fixtures/myteam.json" --input "$fixtures/myteam.txt"
grep -q '^menus .* TeamMenu | popups AlertPopup$' "$work/myteam.out" || fail "my team: $(cat "$work/myteam.out")"
grep -q 'Congratulations, you are in a team!' "$work/myteam.out" || fail "no congratulation: $(cat "$work/myteam.out")"

# Founding a team: the palette, the padlock, the request's colours and the fee after the answer.
C="$work/C"
player "$C" 1030 1000 gp-cal
run_exits create 0 teams "$C" --dev-answers "$fixtures/created.json" --input "$fixtures/create.txt"
has create "createteam step 0 logo Bear_TeamIcon TeamBackground_Circle bg 1B2A49FF icon F1C40FFF padlock -1 create Disabled"
grep -q '^createteam step 1 .* icon F1C40FFF padlock 7 ' "$work/create.out" || fail "the padlock: $(cat "$work/create.out")"
[ "$(grep -c '^createteam step 1 .* bg 2C3E50FF icon F1C40FFF padlock 7 ' "$work/create.out")" = 2 ] ||
  fail "the icon took the background's colour: $(cat "$work/create.out")"
jq -s -e '.[] | select(.path | endswith("createteam")) | .data.teamBackgroundColor == "2C3E50FF" and
          .data.teamIconColor == "F1C40FFF" and .data.teamName == "IceRiders" and .data.teamCountry == "DZ" and
          .data.language == "en" and .data.minBikePower == 2287' "$C/dev-requests.jsonl" >/dev/null ||
  fail "the create request: $(cat "$C/dev-requests.jsonl")"
[ "$(soft "$C")" = 0 ] || fail "soft after founding: $(soft "$C")"
grep -q '^menus .* TeamMenu | popups$' "$work/create.out" || fail "no team menu after founding: $(cat "$work/create.out")"

# Without an answer: the error popup and nothing paid; with 999 soft the store and no request.
N="$work/N"
player "$N" 1030 1000 gp-nia
run_exits create_failed 0 teams "$N" --input "$fixtures/create.txt"
grep -q 'popups .*GenericErrorPopup' "$work/create_failed.out" || fail "no error popup: $(cat "$work/create_failed.out")"
[ "$(soft "$N")" = 1000 ] || fail "soft after a failed founding: $(soft "$N")"
P="$work/P"
player "$P" 1030 999 gp-pia
run_exits create_poor 0 teams "$P" --dev-answers "$fixtures/created.json" --input "$fixtures/create.txt"
grep -q 'popups .*ShowStoreOffersPopup' "$work/create_poor.out" || fail "no store: $(cat "$work/create_poor.out")"
[ -z "$(requests "$P")" ] || fail "requests at 999 soft: $(requests "$P")"
L="$work/L"
player "$L" 1029 1000 gp-lev
run_exits create_level 0 teams "$L" --input "$fixtures/create_gate.txt"
grep -q 'You must be at least level 10 to create a team.' "$work/create_level.out" ||
  fail "no level gate: $(cat "$work/create_level.out")"

# The team menu on a saved team and its management: ana, a manager, acts only on the member cy.
T="$work/T"
player "$T" 1030 0 gp-ana '{"teamId":"t1","teamName":"Northern"}'
# The save folder is named by the signed-in user id.
ana=$(basename "$(dirname "$(dirname "$(find "$T" -name "*-Teams+Data.glmx" | head -n1)")")")
sed "s/\"ANA\"/\"$ana\"/" "$fixtures/getteam.json" >"$work/getteam.json"
run_exits menu 0 teams "$T" --dev-answers "$work/getteam.json" --input "$fixtures/menu.txt"
grep -q '^teammenu team tab chat ' "$work/menu.out" || fail "the team menu: $(cat "$work/menu.out")"
has menu "manage bo promote off demote off kick off"
has menu "manage ana promote off demote off kick off"
has menu "manage dee promote off demote off kick off"
has menu "manage cy promote on demote off kick on"
# The settings tab shows the team's country, language and tier (2000 is tier 3, from 1849); the
# second nation chosen, the update sends it with the rest as shown.
jq '.getteam.team += {"teamCountry": "SE", "language": "en", "minBikePower": 2000} |
    .updateteam = {"team": .getteam.team}' "$work/getteam.json" >"$work/settings.json"
run_exits settings 0 teams "$T" --dev-answers "$work/settings.json" --input "$fixtures/settings.txt"
jq -s -e '[.[] | select(.path | endswith("updateteam"))] | length == 1 and .[0].data.teamCountry == "AL" and
          .[0].data.language == "en" and .[0].data.minBikePower == 1849 and .[0].data.teamId == "t1"' \
  "$T/dev-requests.jsonl" >/dev/null || fail "the settings sent: $(cat "$T/dev-requests.jsonl")"
# The team information popup from a finder row's logo: the player's sled power P read from the
# application the first run sends, then the lower screen's rows around it.
I="$work/I"
player "$I" 1030 0 gp-ivy
run_exits apply 0 teams "$I" --dev-answers "$fixtures/info.json" --input "$fixtures/apply.txt"
has apply "applyteam apply info none button Disabled"
power=$(jq -s -r '[.[] | select(.path | endswith("jointeamapplication"))] | .[0].data.highestBikePower' \
  "$I/dev-requests.jsonl")
jq -s -e '[.[] | select(.path | endswith("jointeamapplication"))] | length == 1 and .[0].data.message == "hello" and
          .[0].data.teamId == "t9"' "$I/dev-requests.jsonl" >/dev/null || fail "the application: $(cat "$I/dev-requests.jsonl")"
[ "$power" = 560 ] || fail "the application's sled power (tier 1's seven common parts and 100): $power"
grep -q '^menus .* TeamFinderMenu | popups BasePopup$' "$work/apply.out" || fail "after applying: $(cat "$work/apply.out")"
# info NAME JQ [INPUT]: the popup over the team that JQ makes of the fixture's team.
info() {
  jq --argjson p "$power" ".getteam.team |= ($2)" "$fixtures/info.json" >"$work/$1.json"
  run_exits "$1" 0 teams "$I" --dev-answers "$work/$1.json" --input "$fixtures/${3:-info}.txt"
}
info at_power '.minBikePower = $p'
has at_power "applyteam apply info none button Disabled"
info too_weak '.minBikePower = $p + 1'
has too_weak "applyteam info info Teams/Teams_info_bikePowerTooLow button Disabled"
info full '.memberCount = 50'
has full "applyteam info info Teams/Teams_info_thisTeamIsFull button Disabled"
info closed_full '.memberCount = 50 | .type = 2'
has closed_full "applyteam info info Teams/Teams_info_thisTeamIsClosed button Disabled"
info open '.type = 0'
has open "applyteam info info Teams/Teams_info_thisTeamIsOpen button Proceed"
info alone '.type = 0' info_alone
has alone "applyteam info info Teams/Teams_info_goToTeamMenu button Disabled"
grep -q '^menus .*DevTeams | popups ApplyToJoinTeamPopup$' "$work/alone.out" || fail "alone: $(cat "$work/alone.out")"
run_exits info_offline 0 teams "$I" --input "$fixtures/info.txt"
grep -q 'popups .*GenericErrorPopup' "$work/info_offline.out" || fail "no error popup: $(cat "$work/info_offline.out")"
# The ticket popups of a team member: no ticket and closed (the callback false, once), one ticket
# and restarted (true, after the 0.85 s flight), and the inbox's gifts collected up to 5.
run_exits tickets_out 0 teams "$T" --input "$fixtures/tickets_out.txt"
has tickets_out "tickets restart off Teams/Teams_getTickets_outOfTickets held 0/5"
[ "$(grep -c '^callback' "$work/tickets_out.out")" = 1 ] && has tickets_out "callback false" ||
  fail "the close's callback: $(cat "$work/tickets_out.out")"
run_exits tickets_restart 0 teams "$T" --input "$fixtures/tickets_restart.txt"
has tickets_restart "tickets restart on Teams/Teams_getTickets_haveAvailableTickets held 1/5"
order=$(grep '^tickets \|^callback' "$work/tickets_restart.out" | paste -sd '|')
[ "$order" = "tickets restart on Teams/Teams_getTickets_haveAvailableTickets held 1/5|tickets restart off Teams/Teams_getTickets_haveAvailableTickets held 1/5|callback true" ] ||
  fail "the restart: $order"
run_exits tickets_inbox 0 teams "$T" --dev-answers "$fixtures/tickets.json" --input "$fixtures/tickets_inbox.txt"
has tickets_inbox "ticket bea Proceed"
has tickets_inbox "ticket cy Proceed"
has tickets_inbox "tickets restart on Teams/Teams_getTickets_haveAvailableTickets held 5/5"
jq -s -e '[.[] | select(.path | endswith("collectteamticket"))] | length == 1 and .[0].data.currentRaceEventId == 9001 and
          ((.[0].data.sourceUserId == "bea" and .[0].data.ticketRequestCreationTime == 11) or
           (.[0].data.sourceUserId == "cy" and .[0].data.ticketRequestCreationTime == 12))' \
  "$T/dev-requests.jsonl" >/dev/null || fail "the collect request: $(cat "$T/dev-requests.jsonl")"
collected=$(jq -s -r '[.[] | select(.path | endswith("collectteamticket"))] | .[0].data.sourceUserId' "$T/dev-requests.jsonl")
other=$([ "$collected" = bea ] && echo cy || echo bea)
left=$(sed -n '/held 5\/5$/,$p' "$work/tickets_inbox.out" | grep '^ticket ' | paste -sd '|')
[ "$left" = "ticket $other Disabled" ] || fail "the inbox after collecting $collected's ticket: $left"
# The applications inbox: both rows handled by a manager, one at a time.
run_exits applications 0 teams "$T" --dev-answers "$fixtures/applications.json" --input "$fixtures/applications.txt"
expected='applications pending 2
application eli accept Positive decline Negative
application fay accept Positive decline Negative
applications pending 1'
[ "$(grep '^application' "$work/applications.out" | head -4)" = "$expected" ] ||
  fail "the applications: $(cat "$work/applications.out")"
[ "$(grep '^applications pending' "$work/applications.out" | tail -1)" = "applications pending 0" ] ||
  fail "after declining the last: $(cat "$work/applications.out")"
jq -s -e '([.[] | select(.path | endswith("/jointeam"))] | length == 1 and .[0].data.teamId == "t1" and
           .[0].data.userHighestBikePower != null) and
          ([.[] | select(.path | endswith("denyteamapplication"))] | length == 1 and .[0].data.teamId == "t1")' \
  "$T/dev-requests.jsonl" >/dev/null || fail "the inbox's requests: $(cat "$T/dev-requests.jsonl")"
echo "ok: the team finder, team creation, the team menu with its management, the team information popup, the ticket popups and the applications inbox"

#!/usr/bin/env bash
# The duel page from the duels' developer menu: a player synced at tier 3 with 480 trophies, the
# backend's trophies and floors answered by --dev-answers. The page shows the rank, the next one,
# the bar over the floors (480 of 1920) and the season countdown from "duel_season_end_date":
# "soon" 0.4 days ahead, 1 day 0.6 days ahead, hidden with the compiled-in date. Its race button
# starts matchmaking (refused here: the error popup). A second player's running duel is polled
# and given up.
#   glimra_duel_tab.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "duel-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/S.db" --signin-key-file "$key"
backend="${server_url%/}"
D="$work/D"
"$userdata" sync "$D" --backend "$backend" --player gp-ana --signin-key-file "$key" \
  --set Versus+Data '{"season":1,"tier":3,"trophies":480}' >"$work/sync.out" 2>&1 || fail "sync: $(cat "$work/sync.out")"
game=("$glimra" --headless --content-dir "$source/data" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
# A developer menu's script starts once the sign-in is through, a second or two late on a loaded
# machine: each run below leaves some seconds past its script's last line.

ahead() { date -u -d "@$(($(date +%s) + $1))" '+%Y-%m-%d %H:%M'; }
for c in "soon $((86400 * 4 / 10)) Menus/VersusTab/SeasonSoonEnds 0" "day $((86400 * 6 / 10)) Menus/VersusTab/SeasonEnds 1" \
  "default - hidden"; do
  read -r name seconds countdown <<<"$c"
  if [ "$seconds" = - ]; then
    rm -f "$D/remote-config.json"
  else
    printf '{"duel_season_end_date":"%s"}' "$(ahead "$seconds")" >"$D/remote-config.json"
  fi
  rm -f "$D/dev-requests.jsonl"
  run "$name" --dev-menu DevDuels --dev-answers "$fixtures/duels/board.json" --input "$fixtures/duels/tab.txt" \
    --frames 1100
  first=$(grep '^dueltab' "$work/$name.out" | head -1)
  [ "$first" = "dueltab tier 3 trophies 480 next 4 bar 0.25 countdown $countdown button playnew" ] ||
    fail "$name: $first"
done
paths=$(jq -r '.path | sub(".*/"; "")' "$D/dev-requests.jsonl" | paste -sd ' ')
grep -qw gettrophies <<<"$paths" || fail "the page asked for no trophies: $paths"
grep -qw getversusleaderboard <<<"$paths" || fail "the page's panel asked for no leaderboard: $paths"
tier=$(jq -sr 'map(select(.path | endswith("getversusleaderboard")))[0].data | "\(.tier) \(.trophies) \(.season)"' \
  "$D/dev-requests.jsonl")
[ "$tier" = "3 480 1" ] || fail "the page's panel lists tier, trophies, season: $tier"
# Matchmaking is not answered here: its request is refused into the error popup.
grep -q 'Error popup: Error: Oops! Something went wrong' "$work/default.err" ||
  fail "the race button started no matchmaking: $(grep -i popup "$work/default.err")"

# The leaderboard menu: a page of ranks 41-50 merged with the player's 480 at 45, the tabs from
# the floors with the highest tier first; then the tier's top, without the player's row.
rm -f "$D/dev-requests.jsonl"
run board --dev-menu DevDuels --dev-answers "$fixtures/duels/board.json" --input "$fixtures/duels/board.txt" --frames 900
mapfile -t boards < <(grep -n '^duelboard' "$work/board.out" | cut -d: -f1)
[ "${#boards[@]}" = 2 ] || fail "board: $(grep '^duelboard' "$work/board.out")"
first=$(sed -n "${boards[0]}p" "$work/board.out")
[ "$first" = "duelboard tier 3 rows 11 me 45 top on" ] || fail "board: $first"
rows=$(sed -n "$((boards[0] + 1)),$((boards[0] + 11))p" "$work/board.out" | awk '{print $2}' | paste -sd ' ')
[ "$rows" = "41 42 43 44 45 46 47 48 49 50 51" ] || fail "board ranks: $rows"
mine=$(sed -n "$((boards[0] + 5))p" "$work/board.out")
[ "${mine##* }" = 480 ] && [ "$mine" != "row 45 Rider45 480" ] || fail "the player's row at 45: $mine"
tabs=$(sed -n "$((boards[0] + 12))p" "$work/board.out")
[ "$tabs" = "tabs 1920+ 1400-1920 1000-1400 700-1000 450-700 250-450 100-250 0-100" ] || fail "board tabs: $tabs"
second=$(sed -n "${boards[1]}p" "$work/board.out")
[ "$second" = "duelboard tier 3 rows 10 me 0 top off" ] || fail "the tier's top: $second"
top=$(jq -sr 'map(select(.path | endswith("getversusleaderboard")))[-1].data.trophies' "$D/dev-requests.jsonl")
[ "$top" = -1 ] || fail "the tier's top asks for trophies -1: $top"
echo "ok: the duel leaderboard merges the player into the page, numbers it on and has a tab a tier"

# The rewards popup from the page's button: a line a rank, the trophies to unlock being the
# rank's floor less the player's 480 (the rank-up rewards table is not read: no names).
run rewards --dev-menu DevDuels --dev-answers "$fixtures/duels/board.json" --input "$fixtures/duels/rewards.txt" \
  --frames 1000
got=$(sed -n '/^duelrewards/,/^reward 8 /p' "$work/rewards.out" | paste -sd '|')
want="duelrewards 8|reward 1 -480 -|reward 2 -380 -|reward 3 -230 -|reward 4 -30 -|reward 5 220 -|reward 6 520 -"
want+="|reward 7 920 -|reward 8 1440 -"
[ "$got" = "$want" ] || fail "rewards: $got"
grep -q "^menus MainMenu DevDuels | popups$" "$work/rewards.out" || fail "the rewards popup's close: $(grep '^menus' "$work/rewards.out")"
# The information popup and the season announcement, which count their showing.
run popups --dev-menu DevDuels --input "$fixtures/duels/popups.txt" --frames 1100
stacks=$(grep '^menus' "$work/popups.out" | paste -sd '|')
[ "$stacks" = "menus MainMenu DevDuels | popups DuelInfoPopup|menus MainMenu DevDuels | popups DuelSeasonPopup|menus MainMenu DevDuels | popups" ] ||
  fail "popups: $stacks"
"$userdata" dump "$D" >"$work/sections1.txt"
progression=$(sed -n 's/^PlayerProgression+Data [^{]*//p' "$work/sections1.txt")
jq -e '.duelSeason.popupSeason == 3 and .duelSeason.popupCount == 1' <<<"$progression" >/dev/null ||
  fail "the announcement's count: $(jq -c .duelSeason <<<"$progression")"
echo "ok: the rewards popup lists each rank's trophies to unlock; the info and season popups open and close"

# A running duel against a player: the page polls its opponent every 2 s; giving up settles it
# as lost (-20), counts the races, deletes the pair and offers a new duel.
G="$work/G"
started=$(date -u '+%Y-%m-%dT%H:%M:%S.0000000Z')
running=$(jq -cn --arg started "$started" '{season: 1, tier: 3, trophies: 480, timerStartedDate: $started,
  currentChallenge: {id: "c9", status: 0, challengeSeconds: 600, finishTime: 50.0, levelId: "forest_first_tracks"},
  currentOpponentChallenge: {id: "o9", status: 0, finishTime: 60.0, levelId: "forest_first_tracks"}}')
"$userdata" sync "$G" --backend "$backend" --player gp-bo --signin-key-file "$key" --set Versus+Data "$running" \
  >"$work/sync2.out" 2>&1 || fail "sync: $(cat "$work/sync2.out")"
game=("$glimra" --headless --content-dir "$source/data" --data-dir "$G" --backend "$backend")
run terms2 --input "$fixtures/startup/accept_terms.txt" --frames 300
rm -f "$G/dev-requests.jsonl"
run giveup --dev-menu DevDuels --dev-answers "$fixtures/duels/giveup.json" --input "$fixtures/duels/giveup.txt" \
  --frames 1100
states=$(grep '^dueltab' "$work/giveup.out" | sed 's/.* button //' | paste -sd ' ')
[ "$states" = "waiting playnew" ] || fail "the running duel's button: $states ($(grep '^dueltab' "$work/giveup.out"))"
asked=$(jq -r '.path | sub(".*/"; "")' "$G/dev-requests.jsonl" | grep -v 'gettrophies\|getversusleaderboard' |
  paste -sd ' ')
polls=$(grep -o pollchallenge <<<"$asked" | wc -l)
# Clicked at 5.5 s: polls at about 2, 4 and 6 s after the page opened at 2 s.
[ "$polls" -ge 2 ] && [ "$polls" -le 3 ] || fail "polls every 2 s: $asked"
[ "${asked#*finishchallenge}" != "$asked" ] && [ "${asked##* }" = deletechallenge ] || fail "giving up: $asked"
jq -se 'map(select(.path | endswith("finishchallenge")))[0].data | .challengeId == "c9" and .opponentChallengeId == "o9"' \
  "$G/dev-requests.jsonl" >/dev/null || fail "the give-up request: $(grep finishchallenge "$G/dev-requests.jsonl")"
"$userdata" dump "$G" >"$work/sections2.txt"
versus=$(sed -n 's/^Versus+Data [^{]*//p' "$work/sections2.txt")
jq -e '.currentChallengeId == "" and (.matchResults | length) == 1 and (.matchResults[0].won | not) and
       .matchResults[0].wonOrLostTrophies == -20' <<<"$versus" >/dev/null || fail "the duel section: $versus"
stats=$(sed -n 's/^Stats+Data [^{]*//p' "$work/sections2.txt")
jq -e '.versusMatchesPlayed == 4' <<<"$stats" >/dev/null || fail "the race count: $stats"
echo "ok: the duel page shows the rank, the bar and the countdown, and its button matchmakes"
echo "ok: a running duel is polled, and giving it up settles it and offers a new one"

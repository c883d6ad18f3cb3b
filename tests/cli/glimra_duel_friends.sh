#!/usr/bin/env bash
# Friend duels and the friends list from the duels' developer menu against a live glimra-server.
# The friends popup opens on ten placeholder rows and lists three suggested players and two friends
# under their separators. The friend duel popup for "bea" without answers closes at its first
# poll into the error popup. With the friend answered by --dev-answers (a bundle of 14 tracks,
# 12 of them for tier 1): 11 cells, the random pick sent as "random_" and a real track, the
# friend's ready answer starting the countdown from 10, the unready button doing nothing below 4,
# and the start answer racing the duel on its level as a friendly duel, which leaves the duel
# section's current duel empty. A level id that names a path only fails into the error popup.
#   glimra_duel_friends.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
fixtures="$source/tests/fixtures"
D="$work/D"
mkdir -p "$D"
start_server "$server" "$work/server.db"
game=("$glimra" --headless --content-dir "$source/data" --data-dir "$D" --backend "$server_url")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300

# The friends list: placeholders, then separator, 3 suggested, separator, 2 friends.
run friends --dev-menu DevDuels --input "$fixtures/duels/friends.txt" --frames 720
mapfile -t heads < <(grep -n '^friends ' "$work/friends.out" | cut -d: -f1)
[ "${#heads[@]}" = 2 ] || fail "friends: $(grep '^friends' "$work/friends.out")"
[ "$(sed -n "${heads[0]}p" "$work/friends.out")" = "friends rows 10" ] || fail "placeholders: $(sed -n "${heads[0]}p" "$work/friends.out")"
skeletons=$(sed -n "$((heads[0] + 1)),$((heads[0] + 10))p" "$work/friends.out" | sort -u)
[ "$skeletons" = "row skeleton" ] || fail "placeholder rows: $skeletons"
[ "$(sed -n "${heads[1]}p" "$work/friends.out")" = "friends rows 7" ] || fail "filled: $(sed -n "${heads[1]}p" "$work/friends.out")"
rows=$(sed -n "$((heads[1] + 1)),$((heads[1] + 7))p" "$work/friends.out" | paste -sd '|')
want="row separator Suggested friends|row user suggested1|row user suggested2|row user suggested3"
want+="|row separator Your friends|row user friend1|row user friend2"
[ "$rows" = "$want" ] || fail "friends rows: $rows"
echo "ok: the friends popup shows ten placeholders, then the suggested and the friends under separators"

# Without answers the friend duel's first poll is refused into the error popup.
run off --dev-menu DevDuels --input "$fixtures/duels/friend_off.txt" --frames 660
grep -q '^menus MainMenu DevDuels | popups GenericErrorPopup$' "$work/off.out" ||
  fail "no error popup: $(grep '^menus' "$work/off.out")"
grep -q '^text .* Error$' "$work/off.out" || fail "the popup's title: $(grep '^text' "$work/off.out")"
grep -q 'Oops! Something went wrong. Please try again.' "$work/off.out" || fail "the popup's text: $(grep '^text' "$work/off.out")"
grep -q 'Zarnnet requests are disabled in Glimra.' "$work/off.out" || fail "the popup's reason: $(grep '^text' "$work/off.out")"
! grep -qi keltrin "$work/server.db.out" || fail "a duel request reached the server: $(grep -i keltrin "$work/server.db.out")"
echo "ok: without answers the friend duel popup closes into the error popup"

# The friend answered: tracks, ready, countdown, the lock, the race.
rm -f "$D/dev-requests.jsonl"
run friend --dev-menu DevDuels --dev-answers "$fixtures/duels/friend.json" --input "$fixtures/duels/friend.txt" \
  --frames 2700
mapfile -t lines < <(grep '^friendduel ' "$work/friend.out")
[ "${#lines[@]}" = 5 ] || fail "friendduel: $(grep '^friendduel' "$work/friend.out")"
[ "${lines[0]}" = "friendduel tracks 11 ready none countdown off feed OpponentReady" ] || fail "the opened popup: ${lines[0]}"
[ "${lines[1]}" = "friendduel tracks 11 ready both countdown 10 feed OpponentReady" ] ||
  [ "${lines[1]}" = "friendduel tracks 11 ready both countdown 10 feed opponentSelected" ] || fail "ready: ${lines[1]}"
[[ "${lines[2]}" == "friendduel tracks 11 ready both countdown 9 "* ]] || fail "a second on: ${lines[2]}"
[[ "${lines[3]}" == "friendduel tracks 11 ready both countdown 4 "* ]] || fail "at 4: ${lines[3]}"
[[ "${lines[4]}" == "friendduel tracks 11 ready both countdown 3 "* ]] || fail "the unready button below 4: ${lines[4]}"
level=$(jq -sr '[.[] | select(.path | endswith("matchmakefriend")) | .data.levelId | select(. != "")] | first' \
  "$D/dev-requests.jsonl")
[[ "$level" == random_* ]] && [ -f "$source/data/Levels/Meta/${level#random_}.meta.glmx" ] ||
  fail "the random pick's level id: $level"
first=$(jq -sr 'map(select(.path | endswith("matchmakefriend")))[0].data |
  "\(.opponentUserId) \(.challengeSeconds) \(.readyToCountdown) \(.playerBikeTier) \(.bestBikeTier)"' "$D/dev-requests.jsonl")
[ "$first" = "bea 120 false 1 1" ] || fail "the poll's fields: $first"
jq -se 'map(select(.path | endswith("startchallenge")))[0].data.opponentUserId == "bea"' "$D/dev-requests.jsonl" \
  >/dev/null || fail "no start request for bea: $(grep startchallenge "$D/dev-requests.jsonl")"
duel=$(grep '^duel ' "$work/friend.out" || true)
[[ "$duel" == *" opponent bea "* ]] || fail "the friend duel's race: $duel"
grep -q 'Started my challenge f1 against friend bea on level forest_first_tracks' "$work/friend.err" ||
  fail "the race's level: $(grep -i 'level' "$work/friend.err" | tail -3)"
"$userdata" dump "$D" >"$work/sections.txt"
versus=$(sed -n 's/^Versus+Data [^{]*//p' "$work/sections.txt")
jq -e '(.currentChallengeId // "") == ""' <<<"$versus" >/dev/null ||
  fail "a friend duel took the duel section: $versus"
echo "ok: the friend duel offers 11 cells, counts down from 10, locks below 4 and races on the start answer's level"

# The start answer's level id is the backend's text: one that names a path fails into the error
# popup and reaches no file outside the game's folders.
jq '.startchallenge.challenge.levelId = "../../../escape" | .startchallenge.opponentChallenge.levelId = "../../../escape"' \
  "$fixtures/duels/friend.json" >"$work/escape.json"
run escape --dev-menu DevDuels --dev-answers "$work/escape.json" --input "$fixtures/duels/friend.txt" --frames 2700
grep -q 'Error popup: Error: Oops! Something went wrong. Please try again.' "$work/escape.err" &&
  grep -q 'No published level with id ../../../escape' "$work/escape.err" ||
  fail "no error popup for a path level id: $(grep -i error "$work/escape.err" | tail -3)"
[ "$(grep '^duel ' "$work/escape.out")" = "duel none" ] || fail "a race on a path level id: $(grep '^duel ' "$work/escape.out")"
[ -z "$(find "$work" -maxdepth 3 -name 'escape*' ! -name escape.json ! -name 'escape.out' ! -name 'escape.err')" ] ||
  fail "a file named by the level id: $(find "$work" -name 'escape*')"
echo "ok: a level id naming a path only fails"

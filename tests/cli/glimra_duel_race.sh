#!/usr/bin/env bash
# A duel against a bundled bot from the duels' developer menu, its switched-off endpoints answered
# by --dev-answers: matchmaking times out into a bot match on the level's own runs, the start
# answer gives a 60 s window, the throttle held from before "GO" finishes a run that is uploaded,
# and once the window is over the duel settles, shows a win and deletes the challenge. The
# requests are logged in order, the uploaded blob is a finished run, the duel section holds the
# new trophies and tier, one won match and no current duel, and analytics name the race by the
# hash of the two ids. The end-of-race screen shows the win with both trophy changes, and its Menu
# button leads back to the menus with the top bar. Neither the HUD nor the end screen offers a
# chat. --dev-answers needs a developer start and a readable file.
#   glimra_duel_race.sh GLIMRA GLIMRA_SERVER GLIMRA_DUMP GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 dump=$3 userdata=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
fixtures="$source/tests/fixtures"
answers="$fixtures/duels/bundled.json"
D="$work/D"
mkdir -p "$D"
start_server "$server" "$work/server.db"
game=("$glimra" --headless --content-dir "$source/data" --data-dir "$D" --backend "$server_url")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300

run_exits answers_alone 2 "${game[@]}" --dev-answers "$answers" --frames 10
grep -q -- "--dev-answers needs --dev-menu or --dev-mode" "$work/answers_alone.err" ||
  fail "refusal: $(cat "$work/answers_alone.err")"
run_exits answers_missing 2 "${game[@]}" --dev-menu DevDuels --dev-answers "$work/none.json" --frames 10
grep -q -- "--dev-answers: cannot read $work/none.json" "$work/answers_missing.err" ||
  fail "unreadable file: $(cat "$work/answers_missing.err")"
printf '{"matchmakechallenge": []}' >"$work/empty.json"
run_exits answers_empty 2 "${game[@]}" --dev-menu DevDuels --dev-answers "$work/empty.json" --frames 10
grep -q -- 'no answer for "matchmakechallenge"' "$work/answers_empty.err" ||
  fail "a path without answers: $(cat "$work/answers_empty.err")"

run race --dev-menu DevDuels --dev-duel-seconds 60 --dev-answers "$answers" --input "$fixtures/duels/race.txt" \
  --frames 7800
line=$(grep '^duel ' "$work/race.out" || true)
grep -q ' result win$' <<<"$line" || fail "the duel's result: $line"
end=$(grep '^duelend ' "$work/race.out" || true)
[ "$end" = "duelend result win you 20 +30 opponent 40 -15 first you buttons watch menu garage newrace" ] ||
  fail "the end-of-race screen: $end"
hud=$(grep '^hud ' "$work/race.out" || true)
[[ "$hud" == "hud shown bar duel "* && "$hud" != *chat* ]] || fail "the ranked duel's race HUD: $hud"
grep -qx 'menus MainMenu DevDuels | popups' "$work/race.out" || fail "after Menu: $(grep '^menus' "$work/race.out")"
grep -q '^topbar shown ' "$work/race.out" || fail "the top bar after Menu: $(grep '^topbar' "$work/race.out")"

requests="$D/dev-requests.jsonl"
paths=$(jq -r '.path | sub(".*/"; "")' "$requests" | paste -sd ' ')
[ "$paths" = "matchmakechallenge matchmakebotchallenge startbundledchallenge updatechallenge finishbundledchallenge deletebotchallenge" ] ||
  fail "the requests: $paths"
request() { jq -s -c --arg p "$1" 'map(select(.path | endswith("/" + $p))) | .[0]' "$requests"; }
jq -e '.data.version == 3 and .data.season == 1 and .data.challengeSeconds == 60' <<<"$(request matchmakechallenge)" \
  >/dev/null || fail "the matchmaking request: $(request matchmakechallenge)"
jq -e '.data | has("result") | not' <<<"$(request matchmakebotchallenge)" >/dev/null ||
  fail "the bot matchmaking request carries answer fields: $(request matchmakebotchallenge)"
[ "$(jq -c '.files' <<<"$(request updatechallenge)")" = '["blob"]' ] ||
  fail "the upload's files: $(request updatechallenge)"
blob="$D/dev-uploads/1.blob"
[ -s "$blob" ] || fail "no uploaded blob"
"$dump" "$blob" >"$work/blob.txt" || fail "glimra-dump cannot read the blob: $(cat "$work/blob.txt")"
grep -q '^version [0-9]*, finished, finish time' "$work/blob.txt" || fail "the blob is not a finished run: $(sed -n 3p "$work/blob.txt")"

# The bundled bot settles with its best run: the level's fastest shipped replay.
"$dump" "$source/data/Levels/Data/forest_first_tracks.data.glmx" >"$work/level.txt"
fastest=$(sed -n 's/^ *version [0-9]*, finished, finish time \([0-9.]*\),.*/\1/p' "$work/level.txt" | sort -g | head -1)
[ -n "$fastest" ] || fail "the level has no finished replay"
jq -e --argjson f "$fastest" '(.data.opponentFinishTime - $f) | (. < 0.0001 and . > -0.0001)' <<<"$(request finishbundledchallenge)" \
  >/dev/null || fail "settled against $(request finishbundledchallenge), the level's fastest run is $fastest"

"$userdata" dump "$D" >"$work/sections.txt"
versus=$(sed -n 's/^Versus+Data [^{]*//p' "$work/sections.txt")
jq -e '.trophies == 50 and .tier == 2 and .currentChallengeId == "" and .currentChallenge == null and
       (.matchResults | length) == 1 and .matchResults[0].won and .matchResults[0].wonOrLostTrophies == 30' <<<"$versus" >/dev/null || fail "the duel section: $versus"

race_id="versus_$(printf 0_c1 | sha256sum | cut -d' ' -f1)"
grep -q "$race_id" "$D/analytics.jsonl" || fail "no analytics event names $race_id"
echo "ok: a duel against a bundled bot settles with a win"

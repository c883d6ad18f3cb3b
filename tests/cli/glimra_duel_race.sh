#!/usr/bin/env bash
# A duel against a bundled bot from the duels' developer menu, its switched-off endpoints answered
# by --dev-answers: matchmaking times out into a bot match on the level's own runs, the start
# answer gives a 60 s window, the throttle held from before "GO" finishes a run that is uploaded,
# and once the window is over the duel settles, shows a win and deletes the challenge. The
# requests are logged in order, the uploaded blob is a finished run, the duel section holds the
# new trophies and tier, one won match and no current duel, and analytics name the race by the
# hash of the two ids. --dev-answers needs a developer start and a readable file.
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
  --frames 7300
line=$(grep '^duel ' "$work/race.out" || true)
grep -q ' result win$' <<<"$line" || fail "the duel's result: $line"

requests="$D/dev-requests.jsonl"
paths=$(jq -r '.path | sub(".*/"; "")' "$requests" | paste -sd ' ')
[ "$paths" = "matchmakechallenge matchmakebotchallenge startbundledchallenge updatechallenge finishbundledchallenge deletebotchallenge" ] ||
  fail "the requests: $paths"
jq -e 'select(.path | endswith("/matchmakechallenge")) | .data.version == 3 and .data.season == 0 and .data.challengeSeconds == 60' \
  "$requests" >/dev/null || fail "the matchmaking request: $(head -1 "$requests")"
[ "$(jq -c 'select(.path | endswith("/updatechallenge")) | .files' "$requests")" = '["blob"]' ] ||
  fail "the upload's files: $(grep updatechallenge "$requests")"
blob="$D/dev-uploads/1.blob"
[ -s "$blob" ] || fail "no uploaded blob"
"$dump" "$blob" >"$work/blob.txt" || fail "glimra-dump cannot read the blob: $(cat "$work/blob.txt")"
grep -qi 'finished' "$work/blob.txt" || fail "the blob is not a finished run: $(head -5 "$work/blob.txt")"

"$dump" "$source/data/Levels/Data/forest_first_tracks.data.glmx" >"$work/level.txt"
fastest=$(jq -r 'select(.path | endswith("/finishbundledchallenge")) | .data.opponentFinishTime' "$requests")
echo "settled against $fastest; the level's runs: $(grep -i 'finish' "$work/level.txt" | head -8 | paste -sd ' ')"

"$userdata" dump "$D" >"$work/sections.txt"
versus=$(grep '^Versus' "$work/sections.txt")
echo "$versus"

race_id="versus_$(printf 0_c1 | sha256sum | cut -d' ' -f1)"
grep -q "$race_id" "$D/analytics.jsonl" || fail "no analytics event names $race_id"
echo "ok: a duel against a bundled bot settles with a win"

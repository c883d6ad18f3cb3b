#!/usr/bin/env bash
# A duel left mid-run is resumed from the duels' developer menu: the window goes on from its
# saved start in server time (less than its 90 s are left), the bundled bot's saved record settles as a bot duel
# (FinishBotChallenge), the new run is uploaded, the result is a win and the duel section holds
# the new trophies and no current duel. --dev-answers answers the switched-off endpoints.
#   glimra_duel_resume.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
fixtures="$source/tests/fixtures"
answers="$fixtures/duels/resume.json"
D="$work/D"
mkdir -p "$D"
start_server "$server" "$work/server.db"
game=("$glimra" --headless --content-dir "$source/data" --data-dir "$D" --backend "$server_url")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
game+=(--dev-menu DevDuels --dev-duel-seconds 60 --dev-answers "$answers")

run leave --input "$fixtures/duels/resume_leave.txt" --frames 1300
grep -Eq '^duel (countdown|racing) ' "$work/leave.out" || fail "the duel is not under way: $(grep '^duel' "$work/leave.out")"
"$userdata" dump "$D" >"$work/saved.txt"
saved=$(sed -n 's/^Versus+Data [^{]*//p' "$work/saved.txt")
jq -e '.currentChallengeId == "c2" and .isRacingBot and .currentLevelId == "forest_first_tracks"' <<<"$saved" \
  >/dev/null || fail "the duel is not saved: $saved"
: >"$D/dev-requests.jsonl"

run resume --input "$fixtures/duels/resume.txt" --frames 6100
first=$(grep '^duel ' "$work/resume.out" | head -1)
left=$(sed -n 's/^duel [a-z]* left \([0-9]*\) .*/\1/p' <<<"$first")
[ -n "$left" ] && [ "$left" -gt 0 ] && [ "$left" -lt 90 ] || fail "the resumed window: $first"
last=$(grep '^duel ' "$work/resume.out" | tail -1)
grep -q ' result win$' <<<"$last" || fail "the resumed duel's result: $last"

requests="$D/dev-requests.jsonl"
paths=$(jq -r '.path | sub(".*/"; "")' "$requests" | paste -sd ' ')
[ "$paths" = "updatechallenge finishbotchallenge deletebotchallenge" ] || fail "the requests: $paths"
jq -s -e 'map(select(.path | endswith("/finishbotchallenge"))) | .[0].data | .challengeId == "c2" and .botId == 0' \
  "$requests" >/dev/null || fail "the settle request: $(grep finishbotchallenge "$requests")"

"$userdata" dump "$D" >"$work/sections.txt"
versus=$(sed -n 's/^Versus+Data [^{]*//p' "$work/sections.txt")
jq -e '.trophies == 50 and .tier == 2 and .currentChallengeId == "" and (.matchResults | length) == 1' <<<"$versus" \
  >/dev/null || fail "the duel section: $versus"
echo "ok: a saved duel resumes in its window and settles"

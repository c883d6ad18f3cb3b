#!/usr/bin/env bash
# The garage tutorial driven as a new player meets it: two zone-1 wins, the career menu points at
# the sled garage, the engine is bought with the silver handed out on the press and fitted once
# delivered, the track bought with the gold handed out the same way, and the closing message,
# every press on the tutorial layer's copies of the controls.
# The wallet ends as it began and the sled wears both rare parts. Then it never shows again, and
# not for a player with one win or without the server's clock.
#   glimra_garage_onboarding.sh GLIMRA SERVER USERDATA CAREER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra="$1" server="$2" userdata="$3" career="$4" data="$5" fixtures="$6" work="$7"
. "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$data")

# new_player DIR WINS: a player of the garage tutorial's variant with WINS zone-1 wins.
new_player() {
  run "terms-$(basename "$1")" --data-dir "$1" --input "$fixtures/startup/accept_terms.txt" --frames 300
  onboarding_record "$1" '.onboardingVersion = 2 | .garage |= with_entries(.value = false)'
  for t in $(seq 1 "$2"); do
    "$career" win "$1" 1 "$t" 0 --content-dir "$data" >/dev/null 2>"$work/win.err" || fail "win $t: $(cat "$work/win.err")"
  done
}

start_server "$server" "$work/server.sqlite"
D="$work/D"
new_player "$D" 2
"$userdata" wallet "$D" show >"$work/before.out"

run garage --data-dir "$D" --backend "$server_url" --input "$fixtures/onboarding/garage.txt" --frames 3700
grep '^step \|^say ' "$work/garage.out" >"$work/steps.out" || true
expected="step GoToSledGarage
say Onboarding/Garage/ShowIntroduction1
step PointAtEngineInBikeMenu
say Onboarding/Garage/SledHas2Parts
step GetSilverAndClickUpgrade
say Onboarding/Garage/GiveSilver
step EquipUpgradedEngine
say Onboarding/Garage/DeliveryTime
step PointAtBarInBikeMenu
say Onboarding/Garage/DeliveryTime
step GetGoldAndClickUpgrade
say Onboarding/Garage/GiveGold
step GetGoldAndClickUpgrade
say Onboarding/Garage/UpgradeWellDone
step GetGoldAndClickUpgrade
say Onboarding/Garage/UpgradeWellDone"
[ "$(cat "$work/steps.out")" = "$expected" ] || fail "the steps: $(cat "$work/steps.out")"
# What the tutorial layer shows at each print: the garage prompt's two copies (the track's
# recommended power and the garage button), one copy a step after, none once the closing message
# is tapped away.
grep -o ' overlay [a-z]* agent [A-Za-z]* .* arrows [0-9] copies [0-9]' "$work/garage.out" |
  sed 's/ typed [0-9/]*//' >"$work/overlay.out" || true
expected_overlay=" overlay dim agent BottomRight arrows 1 copies 2
 overlay dim agent BottomRight arrows 1 copies 1
 overlay dim agent BottomLeft arrows 1 copies 1
 overlay dim agent BottomLeft arrows 0 copies 1
 overlay dim agent none arrows 1 copies 1
 overlay dim agent BottomLeft arrows 1 copies 1
 overlay dim agent BottomLeft arrows 0 copies 0
 overlay none agent none arrows 0 copies 0"
[ "$(cat "$work/overlay.out")" = "$expected_overlay" ] || fail "the layer: $(cat "$work/overlay.out")"
"$userdata" wallet "$D" show >"$work/after.out"
for currency in soft hard; do
  [ "$(grep "^$currency " "$work/before.out" | cut -d' ' -f2)" = "$(grep "^$currency " "$work/after.out" | cut -d' ' -f2)" ] ||
    fail "$currency: $(cat "$work/before.out") then $(cat "$work/after.out")"
done
file=$(find "$D" -name '*-Equipment+Data.glmx' | head -n1)
parts=$(sed '1s/^\xEF\xBB\xBF//' "$file" | jq -r '.savedValue' | jq -r '.currentBike.bikePartsIds | "\(.Engine) \(.Track)"')
[ "$parts" = "engine_t1_rare track_t1_rare" ] || fail "the parts fitted: $parts"
file=$(find "$D" -name '*-Onboarding+Data.glmx' | head -n1)
flags=$(sed '1s/^\xEF\xBB\xBF//' "$file" | jq -r '.savedValue' | jq -c '.garage | [.hasSeenGoToSledGarage, .hasSeenGetSilverAndUpgrade, .hasSeenGetGoldAndUpgrade, .hasSeenGarageCompleteMessage]')
[ "$flags" = "[true,true,true,true]" ] || fail "the flags: $flags"
echo "ok: the garage tutorial ran from the career menu, paid for both parts and fitted them"

run again --data-dir "$D" --backend "$server_url" --input "$fixtures/onboarding/garage_prompt.txt" --frames 690
has again "step none"
D1="$work/D1"
new_player "$D1" 1
run one_win --data-dir "$D1" --backend "$server_url" --input "$fixtures/onboarding/garage_prompt.txt" --frames 690
has one_win "step none"
D2="$work/D2"
new_player "$D2" 2
run offline --data-dir "$D2" --input "$fixtures/onboarding/garage_prompt.txt" --frames 690
has offline "step none"
echo "ok: no prompt once done, with one win, or without the server's clock"

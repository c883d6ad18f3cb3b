#!/usr/bin/env bash
# A part upgrade end to end: in the sled garage (the developer menu) the rare engine is bought,
# its delivery cut short and fitted, and the epic bought with soft currency is shipped (the skip
# popup declined); the wallet and the running delivery are as paid. Then the ordinary start with
# the server's clock finds it arrived: the delivery popup, its garage button on the engine, and
# fitting it leaves the deliveries empty with the epic engine on the sled.
# glimra-userdata brings the delivery forward by its length.
#   glimra_garage_upgrade.sh GLIMRA SERVER USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra="$1" server="$2" userdata="$3" data="$4" fixtures="$5" work="$6"
. "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$data")
D="$work/D"
run terms --data-dir "$D" --input "$fixtures/startup/accept_terms.txt" --frames 300
garage_tutorial_done "$D"
"$userdata" wallet "$D" earn soft 4900 >/dev/null
"$userdata" wallet "$D" earn hard 90 >/dev/null

run upgrade --data-dir "$D" --dev-menu BikeMenu --input "$fixtures/garage/upgrade.txt"
has upgrade "upgrade Engine Upgrade part engine_t1_rare soft 300 hard 7 delivery 10 cut 1 ad off"
has upgrade "upgrade Engine Delivering part engine_t1_rare soft 300 hard 7 delivery 10 cut 1 ad off"
has upgrade "upgrade Engine Upgrade part engine_t1_epic soft 900 hard 22 delivery 900 cut 2 ad on"
has upgrade "menus MainMenu BikeMenu | popups GarageSkipDeliveryTimePopup"
has upgrade "upgrade Engine Delivering part engine_t1_epic soft 900 hard 22 delivery 900 cut 2 ad on"
"$userdata" wallet "$D" show >"$work/wallet.out"
grep -qx "soft 3800 earned=5000 bought=0 spent=1200" "$work/wallet.out" || fail "wallet: $(cat "$work/wallet.out")"
grep -qx "hard 99 earned=100 bought=0 spent=1" "$work/wallet.out" || fail "the cut: $(cat "$work/wallet.out")"
"$userdata" deliveries "$D" list >"$work/list.out" 2>/dev/null
grep -q "^delivery engine_t1_epic span 900 left " "$work/list.out" || fail "deliveries: $(cat "$work/list.out")"
"$userdata" deliveries "$D" shift 900 >"$work/shift.out" 2>/dev/null
grep -qx "delivery engine_t1_epic span 900 left 0" "$work/shift.out" || fail "shifted: $(cat "$work/shift.out")"
set +e
"$userdata" deliveries "$D" shift soon >/dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a shift that is not a number: exit $rc"
echo "ok: bought, cut short, fitted, and the next rarity shipped; the tool brings it forward"

start_server "$server" "$work/server.sqlite"
run arrive --data-dir "$D" --backend "$server_url" --input "$fixtures/garage/arrive.txt" --frames 720
has arrive "menus MainMenu | popups DeliveryPopup"
has arrive "delivery Sled 1 Engine Epic"
has arrive "garage tier 1 owned yes status UpgradePart part Engine"
has arrive "upgrade Engine FitPart part engine_t1_epic soft 900 hard 22 delivery 900 cut 2 ad on"
has arrive "upgrade Engine Upgrade part engine_t1_legendary soft 2400 hard 60 delivery 1800 cut 4 ad on"
"$userdata" deliveries "$D" list >"$work/after.out" 2>/dev/null
[ ! -s "$work/after.out" ] || fail "still delivering: $(cat "$work/after.out")"
file=$(find "$D" -name '*-Equipment+Data.glmx' | head -n1)
engine=$(sed '1s/^\xEF\xBB\xBF//' "$file" | jq -r '.savedValue' | jq -r '.currentBike.bikePartsIds.Engine')
[ "$engine" = engine_t1_epic ] || fail "the engine fitted: $engine"
echo "ok: the arrived part is announced, shown in the garage and fitted"

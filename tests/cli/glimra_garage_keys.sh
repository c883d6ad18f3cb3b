#!/usr/bin/env bash
# The sled garage and the delivery popup driven from the ordinary start by the keys and the pad
# (the top bar's garage tab reached by the arrows), and the popup's picture at 1280x720: the
# arrived part on a dark card rather than a white box.
#   glimra_garage_keys.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA PNG_COUNT CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 count=$4 content=$5 fixtures=$6 work=$7
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D")
run first --input "$fixtures/startup/accept_terms.txt" --frames 300
"$userdata" wallet "$D" earn soft 4900 >/dev/null || fail "glimra-userdata wallet earn soft"
"$userdata" wallet "$D" earn hard 90 >/dev/null || fail "glimra-userdata wallet earn hard"

run upgrade --input "$fixtures/garage/keys_upgrade.txt" --frames 760
mapfile -t ups < <(grep '^upgrade ' "$work/upgrade.out")
expected=(
  "upgrade Engine Upgrade part engine_t1_rare soft 300 hard 7 delivery 10 cut 1 ad off"
  "upgrade Engine Delivering part engine_t1_rare soft 300 hard 7 delivery 10 cut 1 ad off"
)
[ "${#ups[@]}" = 2 ] || fail "two upgrade lines expected: $(cat "$work/upgrade.out") $(tail -5 "$work/upgrade.err")"
for i in 0 1; do
  [ "${ups[$i]}" = "${expected[$i]}" ] || fail "upgrade $((i + 1)): \"${ups[$i]}\", expected \"${expected[$i]}\""
done
# Still on the main menu while the keys walk along the bar: moving presses nothing.
has upgrade "menus MainMenu | popups"
has upgrade "menus MainMenu BikeMenu | popups"

"$userdata" deliveries "$D" shift 900 >"$work/shift.out" || fail "deliveries shift: $(cat "$work/shift.out")"
start_server "$server" "$work/server.sqlite"
# The picture's run may take the arrival: the keys' run starts from a copy made before it.
cp -r "$D" "$work/D2"
run open --backend "$server_url" --input "$fixtures/garage/keys_open.txt" --frames 370 --screenshot "$work/open.png"
white=$("$count" "$work/open.png" 220 255 220 255 220 255 95 235 1090 210)
[ "$white" -lt 30000 ] || fail "the arrived part's card: $white white pixels (a white box)"
run_exits arrive 0 "$glimra" --headless --content-dir "$content" --data-dir "$work/D2" --backend "$server_url" \
  --input "$fixtures/garage/keys_arrive.txt" --frames 620
has arrive "menus MainMenu | popups DeliveryPopup"
has arrive "delivery Sled 1 Engine Rare"
has arrive "menus MainMenu BikeMenu | popups"
has arrive "garage tier 1 owned yes status UpgradePart part Engine"
has arrive "upgrade Engine FitPart part engine_t1_rare soft 300 hard 7 delivery 10 cut 1 ad off"
echo "ok"

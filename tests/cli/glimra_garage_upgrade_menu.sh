#!/usr/bin/env bash
# A part upgrade reached from the main menu through the top bar's garage button: the engine's
# rare bought, delivered and fitted, then the epic bought and on its way, then (brought forward)
# announced by the delivery popup. Each screen's 1280x720 picture is kept and must not be flat.
# The server gives the clock the deliveries wait on.
#   glimra_garage_upgrade_menu.sh GLIMRA SERVER USERDATA PNG_ROUGHNESS CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra="$1" server="$2" userdata="$3" roughness="$4" data="$5" fixtures="$6" work="$7"
. "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$data")
D="$work/D"
run terms --data-dir "$D" --input "$fixtures/startup/accept_terms.txt" --frames 300
# The player's own purchases, not the garage tutorial's guided ones.
garage_tutorial_done "$D"
"$userdata" wallet "$D" earn soft 4900 >/dev/null
start_server "$server" "$work/server.sqlite"
game+=(--backend "$server_url")

busy() {  # name: the picture's garage side is not one flat colour
  png_ok "$work/$1.png" || fail "$1: no 1280x720 picture"
  read -r r _ <<<"$("$roughness" "$work/$1.png" 640 120 1240 600)"
  awk -v r="$r" 'BEGIN { exit !(r > 0.05) }' || fail "$1: the panel's side is flat (roughness $r)"
}

run upgrade --data-dir "$D" --input "$fixtures/garage/upgrade_from_menu.txt" --frames 1260 \
  --screenshot "$work/upgrade.png"
has upgrade "garage tier 1 owned yes status UpgradeAll part fullset"
has upgrade "upgrade Engine Upgrade part engine_t1_rare soft 300 hard 7 delivery 10 cut 1 ad off"
has upgrade "upgrade Engine Delivering part engine_t1_rare soft 300 hard 7 delivery 10 cut 1 ad off"
has upgrade "upgrade Engine FitPart part engine_t1_rare soft 300 hard 7 delivery 10 cut 1 ad off"
has upgrade "upgrade Engine Upgrade part engine_t1_epic soft 900 hard 22 delivery 900 cut 2 ad on"
busy upgrade
echo "ok: from the main menu the rare engine is bought, delivered and fitted"

run deliver --data-dir "$D" --input "$fixtures/garage/deliver_from_menu.txt" --frames 500 \
  --screenshot "$work/deliver.png"
has deliver "menus MainMenu BikeMenu | popups GarageSkipDeliveryTimePopup"
has deliver "upgrade Engine Delivering part engine_t1_epic soft 900 hard 22 delivery 900 cut 2 ad on"
busy deliver
"$userdata" deliveries "$D" shift 900 >/dev/null 2>&1
run arrive --data-dir "$D" --input "$fixtures/garage/arrive_open.txt" --frames 380 --screenshot "$work/arrive.png"
has arrive "menus MainMenu | popups DeliveryPopup"
has arrive "delivery Sled 1 Engine Epic"
busy arrive
echo "ok: the epic is on its way, then announced"

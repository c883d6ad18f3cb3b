#!/usr/bin/env bash
# Dressing the sled in the garage: a Drift Kings seat decal previewed and bought (the bar offers
# it alone, then nothing; the saved sled wears it), an unowned colour previewed and the garage
# left (dropped, unpaid), the plate edited digit by digit, and the same decal reached from the
# ordinary start through the top bar's garage button.
#   glimra_garage_customise.sh GLIMRA GLIMRA_USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
game=("$glimra" --headless --content-dir "$content")
run terms --data-dir "$D" --input "$fixtures/startup/accept_terms.txt" --frames 300
"$userdata" wallet "$D" earn soft 4900 >/dev/null || fail "glimra-userdata wallet earn soft"
"$userdata" wallet "$D" earn hard 90 >/dev/null || fail "glimra-userdata wallet earn hard"
cp -r "$D" "$work/D2"

saved_bike() {
  local file
  file=$(find "$1" -name '*-Equipment+Data.glmx' | head -n1)
  sed '1s/^\xEF\xBB\xBF//' "$file" | jq -r '.savedValue' | jq -c '.currentBike'
}

run buy --data-dir "$D" --dev-menu BikeMenu --input "$fixtures/garage/decal_buy.txt"
has buy "custom status Part tab Decals brand Vantrel header Menus/BikeMenu/TabDecals"
has buy "shop items drift_kings_seat_t1_decal soft 600 hard 25 label Menus/BikeMenu/GetItem group buy"
has buy "shop items none soft 0 hard 0 label none group none"
"$userdata" wallet "$D" show >"$work/wallet.out"
grep -q "^soft 4400 " "$work/wallet.out" || fail "wallet after the decal: $(cat "$work/wallet.out")"
decal=$(saved_bike "$D" | jq -r '.overrideBikePartDecal.seat_t1_common')
[ "$decal" = drift_kings_seat_t1_decal ] || fail "the saved seat decal: $decal"
echo "ok: the previewed decal is offered alone, bought, and worn by the saved sled"

run leave --data-dir "$D" --dev-menu BikeMenu --input "$fixtures/garage/color_leave.txt"
has leave "shop items fire_red soft 250 hard 10 label Menus/BikeMenu/GetItem group buy"
has leave "menus MainMenu | popups"
colour=$(saved_bike "$D" | jq -r '.overrideBikePartColor0.seat_t1_common // "none"')
[ "$colour" = none ] || fail "the unbought colour was saved: $colour"
"$userdata" wallet "$D" show >"$work/wallet2.out"
grep -q "^soft 4400 " "$work/wallet2.out" || fail "wallet after leaving: $(cat "$work/wallet2.out")"
echo "ok: leaving drops the unbought colour"

run plate --data-dir "$D" --dev-menu BikeMenu --input "$fixtures/garage/plate.txt"
has plate "plate 1-9 font 0 color 0 on"
bike=$(saved_bike "$D")
[ "$(jq -r '.plateNumber' <<<"$bike")" = 109 ] || fail "the saved plate: $bike"
[ "$(jq -r '.isPlateNumberActivated' <<<"$bike")" = true ] || fail "the plate switched on: $bike"
echo "ok: the plate's digits reach the saved sled"

run menu --data-dir "$work/D2" --input "$fixtures/garage/from_menu.txt" --frames 720
has menu "menus MainMenu BikeMenu | popups"
has menu "custom status Part tab Decals brand Vantrel header Menus/BikeMenu/TabDecals"
has menu "shop items drift_kings_seat_t1_decal soft 600 hard 25 label Menus/BikeMenu/GetItem group buy"
echo "ok: the customisation is reached from the main menu"

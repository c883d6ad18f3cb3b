#!/usr/bin/env bash
# Dressing the rider from the ordinary start: an Aurvik helmet tried on, bought through the
# preview panel's button with soft currency and worn by the saved rider; then a suit tried on the
# monosuit tab and the menu left by the back key: the saved rider and the wallet stay.
#   glimra_garage_rider.sh GLIMRA GLIMRA_USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
game=("$glimra" --headless --content-dir "$content")
run terms --data-dir "$D" --input "$fixtures/startup/accept_terms.txt" --frames 300
soft=$("$userdata" wallet "$D" show | sed -n 's/^soft \([0-9]*\).*/\1/p')
"$userdata" wallet "$D" earn soft $((5000 - soft)) >/dev/null || fail "glimra-userdata wallet earn soft"
cp -r "$D" "$work/D2"

rider() {
  local file
  file=$(find "$1" -name '*-Equipment+Data.glmx' | head -n1)
  sed '1s/^\xEF\xBB\xBF//' "$file" | jq -r '.savedValue' | jq -c '.rider | del(.isMale)'
}
clicked() { jq -c "select(.event==\"on_click\" and .params.screen==\"$2\" and .params.button==\"$3\")" \
  "$1/analytics.jsonl" | grep -q "\"extra\":\"$4\"" || fail "no $2 $3 $4 click in analytics"; }

run buy --data-dir "$D" --input "$fixtures/garage/rider.txt" --frames 1800
has buy "rider tab Helmet brand all_brands decals 8 cells 14 selected none preview none button equip"
has buy "rider tab Helmet brand all_brands decals 8 cells 14 selected aurvik_helmet_decal preview aurvik_helmet_decal button buy"
has buy "menus MainMenu CustomizationMenu | popups CustomizationMenuBuyPopup"
has buy "buy items aurvik_helmet_decal soft 600 hard 25"
has buy "custombuy Store/RiderGear_Helmet items aurvik_helmet_decal soft 600 hard 25 buttons both"
has buy "rider tab Helmet brand all_brands decals 8 cells 14 selected aurvik_helmet_decal preview none button equip"
"$userdata" wallet "$D" show >"$work/wallet.out"
grep -q "^soft 4400 " "$work/wallet.out" || fail "wallet after the helmet: $(cat "$work/wallet.out")"
[ "$(rider "$D" | jq -r '.riderGearDecal.Helmet')" = aurvik_helmet_decal ] || fail "the saved helmet: $(rider "$D")"
clicked "$D" customization preview_item Helmet_aurvik_helmet_decal
clicked "$D" customization_buy soft_currency ""
echo "ok: the helmet is tried on, bought from the preview panel and worn"

before=$(rider "$work/D2")
run leave --data-dir "$work/D2" --input "$fixtures/garage/rider_leave.txt" --frames 1800
grep -q "^rider tab Monosuit brand all_brands decals 2 " "$work/leave.out" || fail "monosuit tab: $(cat "$work/leave.out")"
has leave "menus MainMenu | popups"
[ "$(rider "$work/D2")" = "$before" ] || fail "the saved rider changed: $(rider "$work/D2") was $before"
"$userdata" wallet "$work/D2" show >"$work/wallet2.out"
grep -q "^soft 5000 " "$work/wallet2.out" || fail "wallet after leaving: $(cat "$work/wallet2.out")"
echo "ok: leaving drops the suit tried on, unpaid"

#!/usr/bin/env bash
# The sled garage's mods page: the one track mod held is equipped and upgraded with mod coins in
# the garage (the developer menu), which the mods section, the wallet and the audio log keep.
# Then a player's ways there: the top bar's garage and its mods toggle, and the main menu's mods
# button (shown once the server's clock is known and mods are unlocked) onto the mod chest tab.
#   glimra_garage_mods.sh GLIMRA SERVER USERDATA CAREER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra="$1" server="$2" userdata="$3" career="$4" data="$5" fixtures="$6" work="$7"
. "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$data")
D="$work/D"
run terms --data-dir "$D" --input "$fixtures/startup/accept_terms.txt" --frames 300
for t in 1 2 3 4; do
  "$career" win "$D" 1 "$t" 0 --content-dir "$data" >/dev/null 2>"$work/win.err" || fail "win $t: $(cat "$work/win.err")"
done
"$userdata" wallet "$D" earn hard 90 >/dev/null
"$userdata" wallet "$D" earn modCoins 50 >/dev/null
"$userdata" mods "$D" cards ComebackBoost 3 >"$work/cards.out" 2>/dev/null
grep -qx "mod ComebackBoost level 1 cards 3/3 equipped no" "$work/cards.out" || fail "cards: $(cat "$work/cards.out")"
set +e
"$userdata" mods "$D" cards ComebackBoost many >/dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a card count that is not a number: exit $rc"

run mods --data-dir "$D" --dev-menu BikeMenu --input "$fixtures/garage/mods.txt" --audio-log "$work/mods.audio"
has mods "mods tab Equipped list none selected none coins 50 dot yes"
has mods "mods tab Track list ComebackBoost selected ComebackBoost coins 50 dot yes"
has mods "modpopup ComebackBoost level 1 cost 20 upgrade on extra none"
has mods "modpopup ComebackBoost level 2 cost 50 upgrade off extra none"
"$userdata" mods "$D" list >"$work/list.out" 2>/dev/null
grep -qx "mod ComebackBoost level 2 cards 3/7 equipped yes" "$work/list.out" || fail "list: $(cat "$work/list.out")"
"$userdata" wallet "$D" show >"$work/wallet.out"
grep -q "^modCoins 30 " "$work/wallet.out" || fail "wallet: $(cat "$work/wallet.out")"
[ "$(grep -c '"sound":"UI_garage_equip"' "$work/mods.audio")" = 1 ] || fail "UI_garage_equip not played once"
has mods "menus MainMenu BikeMenu | popups"
closes=$(jq -r 'select(.event=="on_click" and .params.screen=="mod_upgrade").params.button' "$D/analytics.jsonl")
[ "$closes" = close ] || fail "the popup's close click: $closes"
echo "ok: equipped and upgraded in the garage's mods page"

run reach --data-dir "$D" --input "$fixtures/garage/mods_reach.txt" --frames 900
has reach "menus MainMenu BikeMenu | popups"
has reach "mods tab Equipped list none selected none coins 30 dot no"
echo "ok: the top bar's garage leads to the mods page"

start_server "$server" "$work/server.sqlite"
run button --data-dir "$D" --backend "$server_url" --input "$fixtures/garage/mods_button.txt" --frames 900
has button "menus MainMenu DailyGoalsMenu | popups"
clicks=$(jq -r 'select(.event=="on_click" and .params.button=="mod_boxes").params.screen' "$D/analytics.jsonl")
[ "$clicks" = main_menu ] || fail "the button's click: $clicks"
echo "ok: the main menu's mods button opens the mod chests"

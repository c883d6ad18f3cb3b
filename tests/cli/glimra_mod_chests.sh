#!/usr/bin/env bash
# The mod chest slots from the main menu on the ordinary start with the server's clock: the main
# menu's mods button to the mod box tab, a waiting chest's countdown started, then opened now for
# hard currency and unboxed; the wallet, the slot and the clicks' analytics as paid. Offline the
# tab cannot learn the server's time and shows its error.
#   glimra_mod_chests.sh GLIMRA SERVER USERDATA CAREER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra="$1" server="$2" userdata="$3" career="$4" data="$5" fixtures="$6" work="$7"
. "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$data")
D="$work/D"
run terms --data-dir "$D" --input "$fixtures/startup/accept_terms.txt" --frames 300
# Mods open with the first zone's four wins.
for t in 1 2 3 4; do
  "$career" win "$D" 1 "$t" 0 --content-dir "$data" >/dev/null 2>"$work/career.err" ||
    fail "glimra-career win 1 $t: $(cat "$work/career.err")"
done
"$userdata" wallet "$D" earn hard 90 >/dev/null
"$userdata" wallet "$D" earn modCoins 50 >/dev/null
"$userdata" chest "$D" gain common_chest >/dev/null
wallet() { "$userdata" wallet "$D" show | sed -n "s/^$1 \([0-9-]*\) .*/\1/p"; }
hard_before=$(wallet hard)
coins_before=$(wallet modCoins)

start_server "$server" "$work/server.sqlite"
run chests --data-dir "$D" --backend "$server_url" --input "$fixtures/garage/chests.txt" --frames 2400
# The daily goals menu collapses the main menu beneath it.
has chests "menus MainMenu DailyGoalsMenu | popups"
has chests "chests Normal"
has chests "1 common_chest waiting cost 30"
has chests "1 common_chest unlocking cost 30"
has chests "opennow cost 30 ad enabled"
line=$(grep '^unboxing ' "$work/chests.out" || true)
[[ "$line" =~ ^unboxing\ common_chest\ cards\ ([0-9]+)\ coins\ ([0-9]+)\ shown\ ([0-9]+)$ ]] || fail "unboxing: $line"
coins=${BASH_REMATCH[2]}
[ "${BASH_REMATCH[3]}" = "$coins" ] || fail "the count shows ${BASH_REMATCH[3]} of $coins coins"
[ "$coins" -ge 50 ] && [ "$coins" -le 100 ] || fail "a common chest's coins: $coins"
[ "$(wallet hard)" = $((hard_before - 30)) ] || fail "hard: $(wallet hard), was $hard_before"
[ "$(wallet modCoins)" = $((coins_before + coins)) ] || fail "mod coins: $(wallet modCoins), was $coins_before + $coins"
"$userdata" chest "$D" list >"$work/list.out" 2>/dev/null
grep -qx "1 empty" "$work/list.out" || fail "slot 1: $(cat "$work/list.out")"
clicks=$(jq -r 'select(.event=="on_click" and .params.screen=="mod_chest_menu") | .params.button + " " + .params.extra' \
  "$D/analytics.jsonl")
[ "$clicks" = "start_unlock_chest slot1:common_chest
pay_to_open_chest slot1:common_chest" ] || fail "clicks: $clicks"
echo "ok: started, opened now for 30 hard and unboxed $coins coins"

run offline --data-dir "$D" --dev-menu DailyGoalsMenu --input "$fixtures/garage/chests_offline.txt" --frames 300
has offline "chests Error"
echo "ok: offline the tab shows its error"

#!/usr/bin/env bash
# The store screen as a new player meets it through the top bar, against a live glimra-server:
# its sections, advert buttons and prices; a soft pack bought with gold; the free-nitro advert;
# a gold pack bought with money; and a soft pack the player cannot afford.
#   glimra_store_screen.sh CHECK GLIMRA GLIMRA_SERVER GLIMRA_USERDATA FIXTURES WORKDIR
#   CHECK: screen, ad_nitro or buys
set -euo pipefail
check=$1 glimra=$2 server=$3 userdata=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
start_server "$server" "$work/server.sqlite"
game=("$glimra" --headless --data-dir "$D" --backend "$server_url")
# A player past the terms, with 200 gold earned on top of the 10 every start gives.
player() {
  run "terms_$1" --input "$fixtures/startup/accept_terms.txt" --frames 900
  "$userdata" wallet "$D" earn hard 200 >/dev/null || fail "glimra-userdata wallet earn hard"
}
wallet() { "$userdata" wallet "$D" show; }
has_wallet() { wallet | grep -qxF "$1" || fail "wallet: no \"$1\" in: $(wallet)"; }
store_section() { jq -r .savedValue "$D/not-logged-in/Data/Unencrypted-StoreInfo+Data.glmx"; }

case "$check" in
  screen)
    player screen
    run screen --frames 1500 --input "$fixtures/store/screen.txt"
    has screen "root Consumables shown: Nitro Pack 1, Large Nitro, ad nitro, Nitro Coin Pack, Large Rewind, ad rewind, Rest Of World Pack"
    has screen "root ModChests hidden: Common Mod Chest, Rare Mod Chest, Legendary Mod Chest, ad modchest"
    has screen "offer Hard Currency Pack 4 price \$19.99 discount -9% buyable"
    # The garage rate of 0.04 hard a soft values its 1000 soft at 40 hard: nothing off.
    has screen "offer Soft Currency Pack 1 price [hard] 100 discount none buyable"
    has screen "offer Big Starter Pack price \$2.99 discount -66% buyable"
    grep -q '^store refresh off ' "$work/screen.out" || fail "screen: refreshes still on after the purchase"
    has_wallet "soft 1100 earned=100 bought=1000 spent=0"
    has_wallet "hard 110 earned=210 bought=0 spent=100"
    [ "$(store_section | jq '[.currentStoreOffers[] | select(.offerName == "Soft Currency Pack 1")][0].purchaseAmount')" = 1 ] ||
      fail "screen: the bought offer's purchase count: $(store_section | jq -c '.currentStoreOffers[] | select(.offerName == "Soft Currency Pack 1")')"
    ;;
  ad_nitro)
    player ad
    echo '{"rewarded":{"seconds":1}}' >"$D/ad-network.json"
    run ad --frames 1500 --input "$fixtures/store/ad_nitro.txt"
    has ad "ad nitro disabled 23H 59M"
    wallet | grep -q '^nitro 100 earned=100' || fail "ad: no 100 nitro earned: $(wallet)"
    grep '"offer"' "$D/analytics.jsonl" | grep '"store"' | grep '"watch_ad_for_reward"' | grep -q '"conversion"' ||
      fail "ad: no advert conversion in analytics: $(grep '"offer"' "$D/analytics.jsonl" || true)"
    ;;
  buys)
    player money
    run money --frames 1500 --input "$fixtures/store/buy_hard_pack.txt"
    wallet | grep -q '^hard .* bought=50 ' || fail "money: no 50 gold bought: $(wallet)"
    [ "$(grep -c '"call":"confirm"' "$D/iap.jsonl" || true)" = 1 ] || fail "money: confirmations: $(cat "$D/iap.jsonl")"
    rm -rf "$D"
    run terms_poor --input "$fixtures/startup/accept_terms.txt" --frames 900
    before=$(wallet)
    run poor --frames 1500 --input "$fixtures/store/buy_soft_pack.txt"
    grep -q '| popups AlertPopup' "$work/poor.out" || fail "poor: no can't-afford alert: $(cat "$work/poor.out")"
    [ "$(wallet)" = "$before" ] || fail "poor: the wallet changed: $(wallet)"
    ;;
  *) fail "unknown check $check" ;;
esac
echo ok

#!/usr/bin/env bash
# The store's popups against a live glimra-server. get_currency: from the ordinary start, the
# rider's helmet bought short of soft currency offers the missing currency, and a soft pack bought
# with gold closes the offers. The rest through `--dev-menu DevStorePopups` on a player with 100
# soft, 210 gold and 12 mod coins: currency, modcoins, result, single.
#   glimra_store_popups.sh CHECK GLIMRA GLIMRA_SERVER GLIMRA_USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 server=$3 userdata=$4 content=$(cd "$5" && pwd) fixtures=$6 work=$7
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
start_server "$server" "$work/server.sqlite"
game=("$glimra" --headless --data-dir "$D" --backend "$server_url")
wallet() { "$userdata" wallet "$D" show; }
has_wallet() { wallet | grep -qxF "$1" || fail "wallet: no \"$1\" in: $(wallet)"; }
# A player past the terms with 100 soft and 210 gold.
player() {
  run terms --input "$fixtures/startup/accept_terms.txt" --frames 900
  local soft
  soft=$(wallet | sed -n 's/^soft \([0-9]*\).*/\1/p')
  if [ "$soft" -gt 100 ]; then
    "$userdata" wallet "$D" spend soft $((soft - 100)) >/dev/null || fail "glimra-userdata wallet spend soft"
  elif [ "$soft" -lt 100 ]; then
    "$userdata" wallet "$D" earn soft $((100 - soft)) >/dev/null || fail "glimra-userdata wallet earn soft"
  fi
  "$userdata" wallet "$D" earn hard 200 >/dev/null || fail "glimra-userdata wallet earn hard"
}
dev() { run "$1" --dev-menu DevStorePopups --frames 900 --input "$fixtures/store/popups_$1.txt"; }

case "$check" in
  get_currency)
    player
    run buy --frames 1200 --input "$fixtures/store/get_currency.txt"
    has buy "menus MainMenu CustomizationMenu | popups CustomizationMenuBuyPopup ShowStoreOffersPopup"
    has buy "storeoffers Popup/ShowStoreOffersPopup/GetCurrencyTitle money [soft] 500 offers Soft Currency Pack 1, Soft Currency Pack 2, Soft Currency Pack 3"
    has buy "menus MainMenu CustomizationMenu | popups CustomizationMenuBuyPopup"
    has_wallet "soft 1100 earned=100 bought=1000 spent=0"
    ;;
  currency)
    player
    dev currency
    has currency "storeoffers Popup/ShowStoreOffersPopup/GetCurrencyTitle money [soft] 1400 offers Soft Currency Pack 1, Soft Currency Pack 2, Soft Currency Pack 3"
    has currency "storeoffers Popup/ShowStoreOffersPopup/GetCurrencyTitle money [soft] 400 offers Soft Currency Pack 1, Soft Currency Pack 2, Soft Currency Pack 3"
    has currency "menus MainMenu DevStorePopups | popups"
    has_wallet "soft 2100 earned=100 bought=2000 spent=0"
    ;;
  modcoins)
    player
    "$userdata" wallet "$D" earn modCoins 12 >/dev/null || fail "glimra-userdata wallet earn modCoins"
    dev modcoins
    has modcoins "storeoffers Popup/ShowStoreOffersPopup/GetCurrencyTitle money [mod_coin] 18 offers Mod Coins Small, Mod Coins Large"
    has modcoins "menus MainMenu DevStorePopups | popups"
    wallet | grep -q '^modCoins 112 ' || fail "modcoins: $(wallet)"
    ;;
  result)
    player
    dev result
    has result "purchaseresult Reward items soft:500, hard:20, xp:100 equipall shown"
    has result "menus MainMenu DevStorePopups | popups"
    ;;
  single)
    # The card's picture where the asset loader looks for it (the content's Bundles), as a content
    # host would deliver it: without one the card fails and the popup closes at once.
    C="$work/content"
    mkdir -p "$C/Bundles"
    for f in "$content"/*; do [ "$(basename "$f")" = Bundles ] || ln -s "$f" "$C/$(basename "$f")"; done
    for f in "$content"/Bundles/*; do ln -s "$f" "$C/Bundles/$(basename "$f")"; done
    ln -s "$content/UI/Store" "$C/Bundles/Store"
    game+=(--content-dir "$C")
    player
    dev single
    has single "single Daily Deal Rewinds context main_menu_dailydealrewinds/title close hidden price [hard] 30"
    has single "menus MainMenu DevStorePopups | popups"
    has_wallet "hard 180 earned=210 bought=0 spent=30"
    wallet | grep -q '^rewind 10 earned=5 bought=5' || fail "single: $(wallet)"
    ;;
  *) fail "unknown check $check" ;;
esac
echo "ok: $check"

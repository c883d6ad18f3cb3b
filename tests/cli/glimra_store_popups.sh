#!/usr/bin/env bash
# The store's popups against a live glimra-server. get_currency: from the ordinary start, the
# rider's helmet bought short of soft currency offers the missing currency, and a soft pack bought
# with gold closes the offers. The rest through `--dev-menu DevStorePopups` on a player with 100
# soft, 210 gold and 12 mod coins: currency, modcoins, result, single, no_ads, buygear, preview.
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
  no_ads)
    player
    dev no_ads
    has no_ads "single No Ads Forever context main_menu_noadsforever/title close shown price \$4.99"
    # Bought: the single popup gives way to the confirmation, which the back key leaves open.
    has no_ads "menus MainMenu DevStorePopups | popups StorePurchaseConfirmationRemoveAds"
    [ "$(grep -c '^confirmation RemoveAds revealed yes$' "$work/no_ads.out")" = 2 ] ||
      fail "no_ads: not revealed, or gone on the back key: $(cat "$work/no_ads.out")"
    [ "$(tail -n 2 "$work/no_ads.out" | head -n 1)" = "menus MainMenu DevStorePopups | popups StorePurchaseConfirmationRemoveAds" ] ||
      fail "no_ads: gone on the back key: $(cat "$work/no_ads.out")"
    grep -qF "No behaviour associated with back button" "$work/no_ads.err" "$work/no_ads.out" ||
      fail "no_ads: the back key logged nothing: $(tail -5 "$work/no_ads.err")"
    ;;
  buygear)
    player
    dev buygear
    has buygear "custombuy Store/RiderGear_Helmet items aurvik_helmet_decal soft 600 hard 25 buttons both"
    has buygear "menus MainMenu DevStorePopups | popups CustomizationMenuBuyPopup ShowStoreOffersPopup"
    has buygear "storeoffers Popup/ShowStoreOffersPopup/GetCurrencyTitle money [soft] 500 offers Soft Currency Pack 1, Soft Currency Pack 2, Soft Currency Pack 3"
    has buygear "menus MainMenu DevStorePopups | popups CustomizationMenuBuyPopup"
    has_wallet "hard 185 earned=210 bought=0 spent=25"
    gear=$(find "$D" -name '*-WalletRiderGear+Data.glmx' | head -n1)
    sed '1s/^\xEF\xBB\xBF//' "$gear" | jq -r '.savedValue' | jq -e '.items.aurvik_helmet_decal.count == 1' >/dev/null ||
      fail "buygear: the helmet is not owned: $(cat "$gear")"
    equipment=$(find "$D" -name '*-Equipment+Data.glmx' | head -n1)
    sed '1s/^\xEF\xBB\xBF//' "$equipment" | jq -r '.savedValue' | jq -e '.lookedAtItems | index("aurvik_helmet_decal")' >/dev/null ||
      fail "buygear: the helmet is not looked at: $(cat "$equipment")"
    ;;
  preview)
    player
    dev preview
    has preview "preview pages 2 kinds SledDecal,Trails current 0 dots shown zoom hidden"
    has preview "preview pages 2 kinds SledDecal,Trails current 1 dots shown zoom hidden"
    has preview "menus MainMenu DevStorePopups | popups"
    has preview "preview none"
    dev preview_rider
    has preview_rider "preview pages 1 kinds RiderGear current 0 dots hidden zoom shown"
    has preview_rider "preview none"
    for name in preview preview_rider; do
      mapfile -t backgrounds < <(grep '^background ' "$work/$name.out")
      [ "${#backgrounds[@]}" = 2 ] || fail "$name: expected two background lines: $(cat "$work/$name.out")"
      [ "${backgrounds[0]}" = "${backgrounds[1]}" ] || fail "$name: the background changed: ${backgrounds[0]} then ${backgrounds[1]}"
    done
    ;;
  *) fail "unknown check $check" ;;
esac
echo "ok: $check"

#!/usr/bin/env bash
# The main menu's offers as a player past the terms meets them, against a live glimra-server:
# the advert series paying its first slot, a cross-promotion served from --files, the developer
# referral list, the store button, two-slot display and shelf, and the starter pack promotion after a won first track (then again after the
# developer time shift).
#   glimra_main_menu_offers.sh CHECK GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_CAREER FIXTURES WORKDIR
#   CHECK: ads, crosspromo, referrals, mainmenu, offers, devoffers or starterpack
set -euo pipefail
check=$1 glimra=$2 server=$3 userdata=$4 career=$5 fixtures=$6 work=$7
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D" W="$work/W"
mkdir -p "$W/promo"
cp "$fixtures/store/promo.png" "$W/promo/a.png"
start_server "$server" "$work/server.sqlite" --files "$W"
game=("$glimra" --headless --data-dir "$D" --backend "$server_url")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 900
section() { cat "$D"/not-logged-in/Data/Unencrypted-"$1"+Data.glmx | jq -r .savedValue; }

case "$check" in
  ads)
    echo '{"rewarded":{"seconds":1}}' >"$D/ad-network.json"
    run ads --frames 900 --input "$fixtures/store/mainmenu_ads.txt"
    lines=$(grep -o 'mainmenuads .*' "$work/ads.out" || true)
    [ "$lines" = "mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected 0 button enabled
mainmenuads Zone1 slots 25/0 30/0 40/0 60/3 selected 1 button enabled" ] || fail "ads: the series: $lines"
    "$userdata" wallet "$D" show | grep -q '^soft 125 earned=125 ' || fail "ads: the wallet: $("$userdata" wallet "$D" show)"
    [ "$(section AdsInfo | jq .mainMenuRewardedAdNumber)" = 1 ] || fail "ads: the ads section: $(section AdsInfo)"
    ;;
  crosspromo)
    # promo MINUTES: the one promotion "arctic" with that interval.
    promo() {
      local s
      s=$(jq -cn --arg url "${server_url%/}/files/promo/a.png" --argjson m "$1" '[{id:"arctic",imageUrl:$url,
        storePageUrl:"https://store.example/arctic",startDate:"2020-01-01T00:00:00Z",endDate:"2099-01-01T00:00:00Z",
        startAfterSession:1,showNumTimes:2,minMinutesBetweenShows:$m,buttonText:"Get it"}]')
      jq -n --arg s "$s" '{crosspromo_settings:$s}' >"$D/remote-config.json"
    }
    seen() { section Stats | jq -c .crossPromoPopupsSeen; }
    promo 60
    run shown --frames 800 --input "$fixtures/store/crosspromo_again.txt"
    has shown "crosspromo arctic size 400x300 button Get it"
    [ "$(seen)" = '{"arctic":1}' ] || fail "shown: the counts: $(seen)"
    pngs=$(find "$work" -path '*/CrossPromotion/*.png' | wc -l)
    [ "$pngs" = 1 ] || fail "shown: cached pictures: $pngs"
    # Without the interval it shows again, from the cache; its button opens the page for good.
    promo 0
    run download --frames 900 --input "$fixtures/store/crosspromo.txt"
    has download "crosspromo arctic size 400x300 button Get it"
    grep -qF '"url":"https://store.example/arctic"' "$D/opened-urls.jsonl" || fail "download: the page was not opened"
    [ "$(seen)" = '{"arctic":99999}' ] || fail "download: the counts: $(seen)"
    run again --frames 800 --input "$fixtures/store/crosspromo_again.txt"
    has again "crosspromo none"
    ;;
  referrals)
    run referrals --frames 600 --dev-menu DevReferralList --input "$fixtures/store/referrals.txt"
    has referrals "referrals rows 6 avatar 3 status 6:0 5:0 4:0 3:1 2:0 1:2"
    ;;
  mainmenu)
    run menu --frames 1800 --input "$fixtures/store/mainmenu.txt"
    lines=$(grep '^mainmenu ' "$work/menu.out" || true)
    grep -q '^mainmenu storebutton shown display 1 Hard Currency Pack 2 | Hard Currency Pack 3 shelf Hard Currency Pack 5 ads .* positive$' <<<"$lines" ||
      fail "menu: no first refresh: $lines"
    grep -q '^mainmenu storebutton shown display 2 Hard Currency Pack 3 | Hard Currency Pack 4 shelf Hard Currency Pack 5 ads .* positive$' <<<"$lines" ||
      fail "menu: no second refresh: $lines"
    ;;
  offers)
    # The carousel steps from the first front offer to the second; the folder holds two tiles.
    run offers --frames 1500 --input "$fixtures/store/offers.txt"
    lines=$(grep '^offers ' "$work/offers.out" || true)
    pile='folder tiles 2 [^|]+ \| [^|]+ notification (shown|hidden)$'
    first=$(grep -En "^offers carousel offers [0-9]+ dots [0-9]+ current 0 Hard Currency Pack 1 $pile" <<<"$lines" | head -1 | cut -d: -f1)
    [ -n "$first" ] || fail "offers: no first card: $lines"
    tail -n +"$first" <<<"$lines" | grep -Eq "^offers carousel offers [0-9]+ dots [0-9]+ current 1 Hard Currency Pack 2 $pile" ||
      fail "offers: no second card after the first: $lines"
    grep -q '^menus MainMenu StoreMenu' "$work/offers.out" || fail "offers: the tile did not open the store: $(tail -3 "$work/offers.out")"
    ;;
  devoffers)
    # The developer layout: the override's reward key puts its catalogue offer last in the pile
    # (the catalogue's first offer of that reward: the sale ahead of the bundle itself).
    run devoffers --frames 900 --dev-menu DevMainMenuOffers --input "$fixtures/store/dev_offers.txt"
    lines=$(grep '^offers ' "$work/devoffers.out" || true)
    grep -Eq '^offers carousel offers [0-9]+ dots [0-9]+ current [0-9]+ Hard Currency Pack [0-9] folder tiles 2 ' <<<"$lines" ||
      fail "devoffers: before the override: $lines"
    grep -Eq '^offers carousel .* folder tiles 2 [^|]+ \| Coin Bundle Sale( [0-9:]+)? notification ' <<<"$(tail -1 <<<"$lines")" ||
      fail "devoffers: the override: $lines"
    ;;
  starterpack)
    export TZ=UTC
    jq -n '{store_starter_pack_promo_settings:"{\"settings\":{\"zone\":\"1\",\"track\":\"1\",\"enabled\":\"true\",\"cooldowns\":[3,24]}}"}' \
      >"$D/remote-config.json"
    "$career" win "$D" 1 1 0 >"$work/win.out" 2>&1 || fail "win: $(cat "$work/win.out")"
    # hours COOLDOWN: the hours from now to the stored cooldown, to a tenth.
    hours() { python3 -c 'import sys,datetime as d
c=d.datetime.fromisoformat(sys.argv[1].rstrip("Z")[:26])
print(round((c-d.datetime.utcnow()).total_seconds()/3600,1))' "$1"; }
    store() { section StoreInfo | jq -r ".$1"; }
    run shown --frames 1800 --input "$fixtures/store/starter_pack.txt"
    prints=$(grep '^menus ' "$work/shown.out" || true)
    [ "$(sed -n 1p <<<"$prints")" = "menus MainMenu | popups StarterPackPromoPopup" ] || fail "shown: $prints"
    [ "$(sed -n 2p <<<"$prints")" = "menus MainMenu | popups" ] || fail "shown: not closed: $prints"
    grep -qF "Showing StarterPack Popup" "$work/shown.out" "$work/shown.err" || fail "shown: no log line"
    [ "$(store starterPackPopupCounter)" = 1 ] || fail "shown: the counter: $(section StoreInfo)"
    h=$(hours "$(store starterPackPopupCooldown)")
    awk -v h="$h" 'BEGIN { exit !(h > 2.8 && h <= 3.0) }' || fail "shown: the cooldown is $h h away"
    run forward --frames 600 --dev-menu DevPromotions --input "$fixtures/store/promotions_forward.txt"
    has forward "menus MainMenu DevPromotions | popups StarterPackPromoPopup"
    [ "$(store starterPackPopupCounter)" = 2 ] || fail "forward: the counter: $(section StoreInfo)"
    h=$(hours "$(store starterPackPopupCooldown)")
    awk -v h="$h" 'BEGIN { exit !(h > 23.8 && h <= 24.0) }' || fail "forward: the cooldown is $h h away"
    grep -qF "Starter pack: Must wait additional " "$work/forward.out" "$work/forward.err" ||
      fail "forward: no diagnostics"
    ;;
  *) fail "unknown check $check" ;;
esac
echo ok

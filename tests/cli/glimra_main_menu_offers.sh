#!/usr/bin/env bash
# The main menu's offers as a player past the terms meets them, against a live glimra-server:
# the advert series paying its first slot, a cross-promotion served from --files, and the
# developer referral list.
#   glimra_main_menu_offers.sh CHECK GLIMRA GLIMRA_SERVER GLIMRA_USERDATA FIXTURES WORKDIR
#   CHECK: ads, crosspromo or referrals
set -euo pipefail
check=$1 glimra=$2 server=$3 userdata=$4 fixtures=$5 work=$6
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
  *) fail "unknown check $check" ;;
esac
echo ok

#!/usr/bin/env bash
# glimra-economy store check on the shipped content, and on copies each broken in one way:
#   store_check.sh GLIMRA_ECONOMY DATA_DIR WORK_DIR
set -u
tool=$1 data=$2 work=$3
fail() { echo "FAIL: $*"; exit 1; }
copy=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$copy"' EXIT

out=$("$tool" store check --content-dir "$data" 2>&1) || { echo "$out"; fail "the shipped content fails"; }
[[ "$out" == "offers "*" graphics "* ]] || fail "no count line: $out"
[ "$(echo "$out" | wc -l)" = 1 ] || { echo "$out"; fail "the shipped content has problems"; }

fresh() {
  rm -rf "$copy/d" && mkdir -p "$copy/d/Store" "$copy/d/Localization"
  cp "$data"/*.csv "$copy/d/"
  cp "$data/Store/ProductCatalog.json" "$copy/d/Store/"
  cp "$data/Localization/en.json" "$copy/d/Localization/"
}
# Each broken copy: exit 1 naming the fault. sed edits the layout or graphics table in place.
broken() {  # what, file, sed program, expected text
  fresh
  sed -i "$3" "$copy/d/$2"
  local msg rc
  msg=$("$tool" --content-dir "$copy/d" store check 2>&1); rc=$?
  if [ "$rc" != 1 ] || [[ "$msg" != *"$4"* ]]; then echo "FAIL: $1: exit $rc, '$msg'"; status=1; fi
}
status=0
broken "an IAP row without its product" "Store Layout.csv" 's/,medal\.0,/,,/' \
  "Offer with type IAP does not have a product name - Hard Currency Pack 1"
broken "a product the catalogue lacks" "Store Layout.csv" 's/,medal\.1,/,medal.9,/' \
  "Offer with a product the catalogue lacks - Hard Currency Pack 2: 'com.zarnoth.glimra.medal.9.a'"
broken "an unknown reward key" "Store Layout.csv" 's/,rwd_medal_2,/,rwd_medal_99,/' \
  "Offer with an unknown reward key - Hard Currency Pack 3: 'rwd_medal_99'"
broken "an A/B key not among the six" "Store Layout.csv" 's/,store_offer_2,/,store_offer_7,/' \
  "Offer with an A/B key the store does not set - Welcome Offer 5: 'store_offer_7'"
broken "a missing term" "Localization/en.json" '/"StoreOffers\/BigStarterPack\/Desc"/d' \
  "Offer with a missing term - Big Starter Pack: 'StoreOffers/BigStarterPack/Desc'"
broken "a missing graphics row" "Store Graphics.csv" '/^Racer Bundle,/d' "Offer without a graphics row - Racer Bundle"
broken "a sale row with a duration" "Store Layout.csv" 's/^all,,,,sale,store_sale,,Coin Sale Pack,/all,,,2h,sale,store_sale,,Coin Sale Pack,/' \
  "Sale activated offers must not have a duration - Coin Sale Pack"
broken "a week list that is no list of weeks" "Store Layout.csv" 's/^"1,5,9",Thursday,/one,Thursday,/' \
  "Offer with a week list that is neither all nor week numbers - Late Night Coins: 'one'"
broken "a bad integer cell" "Store Layout.csv" 's/,Coins,iap,1,1,/,Coins,iap,first,1,/' "Store Layout.csv: Error when loading file"
broken "no product catalogue" "Store/ProductCatalog.json" '1s/^/x/' "Store/ProductCatalog.json: not a product catalogue"
[ "$status" = 0 ] && echo "ok"
exit "$status"

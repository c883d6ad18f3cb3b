#!/usr/bin/env bash
# The developer store's money purchases on the local store, one check a call:
#   buy      a coin pack bought: Complete, 50 hard bought, one wallet line, one confirmation
#   outcomes the store's cancel (no popup), decline (an alert), deferred payment (Pending, then
#            granted) and a failed set-up (refused, logged)
#   crash    killed between the grant's write and the confirmation: the next start confirms
#            without granting again, and the one after changes nothing
#   restore  the advert removal bought in one data folder reaches a fresh one through the store
#   glimra_dev_store.sh CHECK GLIMRA USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 userdata=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

# store NAME DATA SCRIPT [ARGS...]: the developer store in DATA, which must exit 0.
game=("$glimra" --headless --content-dir "$content" --dev-menu DevStoreMenu)
store() { run "$1" --data-dir "$2" --input "$fixtures/$3" "${@:4}"; }
confirms() { grep -c '"call":"confirm"' "$1/iap.jsonl" || true; }
wallet() { "$userdata" wallet "$1" show; }
# bought_hard DATA: the hard currency bought, when the balance is what was earned plus that.
# (A fresh folder starts with the starting gift's hard currency earned.)
bought_hard() {
  wallet "$1" | awk '$1 == "hard" { split($3, e, "="); split($4, b, "="); split($5, s, "=");
    if ($2 == e[2] + b[2] - s[2] && s[2] == 0) print b[2]; else print "mismatch:" $0 }'
}

case "$check" in
buy)
  store buy "$work/d" buy_medal.txt
  has buy "purchase medal.0 Complete"
  wallet "$work/d" >"$work/wallet.txt"
  [ "$(bought_hard "$work/d")" = 50 ] || fail "buy: wallet: $(cat "$work/wallet.txt")"
  [ "$(grep -c 'medal.0.a|' "$work/wallet.txt")" -eq 1 ] || fail "buy: wallet lines: $(cat "$work/wallet.txt")"
  [ "$(confirms "$work/d")" -eq 1 ] || fail "buy: $(confirms "$work/d") confirmations"
  echo "ok: buy"
  ;;
outcomes)
  for outcome in cancel declined "deferred 5"; do
    name=${outcome%% *}
    mkdir -p "$work/$name"
    printf '{"outcomes": ["%s"]}\n' "$outcome" >"$work/$name/store-platform.json"
    store "$name" "$work/$name" buy_medal.txt
  done
  has cancel "purchase medal.0 UserCancelled"
  ! grep -q "AlertPopup" "$work/cancel.out" || fail "cancel: a popup: $(cat "$work/cancel.out")"
  has declined "purchase medal.0 PaymentDeclined"
  grep -q "popups AlertPopup" "$work/declined.out" || fail "declined: no alert: $(cat "$work/declined.out")"
  has deferred "purchase medal.0 Pending"
  [ "$(bought_hard "$work/deferred")" = 50 ] || fail "deferred: not granted: $(wallet "$work/deferred")"
  mkdir -p "$work/broken"
  echo '{"initFailure": "PurchasingUnavailable"}' >"$work/broken/store-platform.json"
  store broken "$work/broken" buy_medal.txt
  grep -q "In-app purchases initialization failed: " "$work/broken.err" || fail "broken: not logged"
  has broken "purchase medal.0 BuyProduct FAIL. Not initialized. medal.0"
  echo "ok: outcomes"
  ;;
crash)
  # Killed in the purchase.
  run_exits crash 137 "${game[@]}" --data-dir "$work/d" --input "$fixtures/buy_medal_crash.txt"
  [ "$(confirms "$work/d")" -eq 0 ] || fail "crash: confirmed before the kill"
  store again "$work/d" wait.txt
  [ "$(bought_hard "$work/d")" = 50 ] || fail "again: $(wallet "$work/d")"
  [ "$(confirms "$work/d")" -eq 1 ] || fail "again: $(confirms "$work/d") confirmations"
  cp -r "$work/d/not-logged-in" "$work/before"
  store third "$work/d" wait.txt
  for f in "$work"/before/Data/*Wallet*; do
    cmp "$f" "$work/d/not-logged-in/Data/$(basename "$f")" || fail "third: $(basename "$f") changed"
  done
  echo "ok: crash"
  ;;
restore)
  store bought "$work/d" buy_no_ads.txt --store-dir "$work/phone-store"
  has bought "purchase ads.forever.2 Complete"
  store restored "$work/d2" wait.txt --store-dir "$work/phone-store"
  grep -q "ad_removal_forever" <<<"$(wallet "$work/d2")" || fail "restored: $(wallet "$work/d2")"
  echo "ok: restore"
  ;;
*)
  fail "unknown check $check"
  ;;
esac

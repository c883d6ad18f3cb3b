#!/usr/bin/env bash
# The store's current offers as a player meets them, the server's time from a live glimra-server:
# a first start past the terms to the main menu leaves the store section holding a new player's
# shipped offers, two daily deals among them; a later start that opens the store from the top
# bar keeps the same two deals. Offline, with no time to go by, the first start shows none.
#   glimra_store_offers.sh GLIMRA GLIMRA_SERVER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 server=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
file="$D/not-logged-in/Data/Unencrypted-StoreInfo+Data.glmx"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D")
# offers NAME: the saved store section's current offer names and daily deals, in $work/NAME.*
offers() {
  [ -s "$file" ] || fail "$1: no store section saved"
  jq -r .savedValue "$file" >"$work/$1.json"
  jq -r '.currentStoreOffers[].offerName' "$work/$1.json" >"$work/$1.names"
  jq -r '.currentDailyDealOfferIds[]' "$work/$1.json" >"$work/$1.deals"
}

run offline --input "$fixtures/startup/accept_terms.txt" --frames 600
[ ! -e "$file" ] || fail "offline: the store section was saved: $(jq -r .savedValue "$file")"
rm -rf "$D"

start_server "$server" "$work/server.sqlite"
run first --backend "$server_url" --input "$fixtures/startup/accept_terms.txt" --frames 900
offers first
grep -qxF "Hard Currency Pack 1" "$work/first.names" || fail "first: no Hard Currency Pack 1: $(cat "$work/first.names")"
grep -qxF "Big Starter Pack" "$work/first.names" || fail "first: no Big Starter Pack: $(cat "$work/first.names")"
[ "$(wc -l <"$work/first.deals")" = 2 ] || fail "first: daily deals: $(cat "$work/first.deals")"
while read -r deal; do
  grep -qxF "$deal" "$work/first.names" || fail "first: the daily deal $deal is not on show"
done <"$work/first.deals"

run store --backend "$server_url" --input "$fixtures/store/open_store.txt" --frames 400
grep -q '^menus MainMenu StoreMenu' "$work/store.out" || fail "store: the store did not open: $(cat "$work/store.out")"
offers store
cmp -s "$work/first.deals" "$work/store.deals" || fail "store: other daily deals: $(cat "$work/store.deals")"
grep -qxF "Hard Currency Pack 1" "$work/store.names" || fail "store: no Hard Currency Pack 1"
echo ok

#!/usr/bin/env bash
# The battle pass screen against a live server, on a player with 250 season experience and 100
# hard currency: entered on tier 2 with its claim, the claim's popup, then tier 3 on sale; a
# season named "bp10" is labelled "Season 10"; one the content lacks ("bp9") is refused:
#   glimra_battlepass_menu.sh GLIMRA GLIMRA_USERDATA SERVER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 server=$3 data=$(cd "$4" && pwd) fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

# C: the shipped content with the fixture seasons in place of the shipped ones.
content=$work/content
mkdir -p "$content"
for entry in "$data"/*; do
  [ "$(basename "$entry")" = BattlePassRewardManager.json ] || ln -s "$entry" "$content/"
done
cp "$fixtures/season.json" "$content/BattlePassRewardManager.json"

prepare() {  # dir, season name
  mkdir -p "$1"
  printf '{"battle_pass_name":"%s","battle_pass_season_start_date":"2024-01-01 00:00","battle_pass_season_end_date":"2099-01-01 00:00","battle_pass_season_grace_period_end_date":"2099-02-01 00:00"}' \
    "$2" >"$1/remote-config.json"
  "$userdata" wallet "$1" grant "battle_pass_experience_$2" 250 >/dev/null || fail "$2: grant"
  "$userdata" wallet "$1" earn hard 100 >/dev/null || fail "$2: earn"
}

start_server "$server" "$work/S.db"
game=("$glimra" --headless --content-dir "$content" --backend "$server_url" --dev-menu DevBattlePass
  --input "$fixtures/claim.txt")

prepare "$work/d" bp1
run claim --data-dir "$work/d"
out=$(grep -E '^(battlepass|menus|battle pass) ' "$work/claim.out" || true)
expected="battlepass Season 1 tier 2 selected 2 xp 50/100 button claim
menus MainMenu DevBattlePass BattlePassMenu | popups ShowStorePurchasePopup
battlepass Season 1 tier 2 selected 3 xp 50/100 button buy 10"
[ "$out" = "$expected" ] || fail "bp1: got
$out
$(tail -5 "$work/claim.err")"
# The claim reached the wallet: tiers 0 to 2 free, nothing bought.
wallet=$("$userdata" wallet "$work/d" show 2>"$work/wallet.err")
# The wallet's sleds are read with the part catalogue: none is missing.
if grep -q "Cannot find BikePart" "$work/wallet.err"; then fail "wallet show: $(grep -c "Cannot find BikePart" "$work/wallet.err") parts missing"; fi
grep -q "bp1_free_2" <<<"$wallet" || fail "bp1: no tier 2 claim in the wallet: $wallet"
grep -q "hard 100" <<<"$wallet" || fail "bp1: hard currency changed: $wallet"

prepare "$work/d10" bp10
run season10 --data-dir "$work/d10"
grep -qxF "battlepass Season 10 tier 2 selected 2 xp 50/100 button claim" "$work/season10.out" ||
  fail "bp10: $(cat "$work/season10.out")"

# Without a screen there is no claim button: the script stops there, as it must.
prepare "$work/d9" bp9
run_exits missing 1 "${game[@]}" --data-dir "$work/d9"
grep -q "click ClaimButton: no active object" "$work/missing.err" || fail "bp9: $(tail -5 "$work/missing.err")"
grep -qxF "battle pass not loaded" "$work/missing.out" || fail "bp9: no refusal: $(cat "$work/missing.out")"
grep -q "^battlepass " "$work/missing.out" && fail "bp9: a screen opened: $(cat "$work/missing.out")"
echo "ok"

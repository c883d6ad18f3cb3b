#!/usr/bin/env bash
# The developer battle pass menu against a live server: the fixture season loaded, its popup shown
# once and not again within the hour; "Open" refused while no season is loaded:
#   glimra_dev_battlepass.sh GLIMRA SERVER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 server=$2 data=$(cd "$3" && pwd) fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"

# C: the shipped content with the fixture season in place of the shipped one.
content=$work/content
mkdir -p "$content"
for entry in "$data"/*; do
  [ "$(basename "$entry")" = BattlePassRewardManager.json ] || ln -s "$entry" "$content/"
done
cp "$fixtures/season.json" "$content/BattlePassRewardManager.json"
season() {  # dir, season name
  mkdir -p "$1"
  printf '{"battle_pass_name":"%s","battle_pass_season_start_date":"2024-01-01 00:00","battle_pass_season_end_date":"2099-01-01 00:00","battle_pass_season_grace_period_end_date":"2099-02-01 00:00"}' \
    "$2" >"$1/remote-config.json"
}

start_server "$server" "$work/S.db"
game=("$glimra" --headless --content-dir "$content" --backend "$server_url" --dev-menu DevBattlePass)

season "$work/d" bp1
run popup --data-dir "$work/d" --input "$fixtures/popup.txt"
prints=$(grep '^menus ' "$work/popup.out" || true)
[ "$(sed -n 1p <<<"$prints")" = "menus MainMenu DevBattlePass | popups BattlepassPopup" ] ||
  fail "popup: the first print: $(cat "$work/popup.out") $(tail -5 "$work/popup.err")"
[ "$(sed -n 2p <<<"$prints")" = "menus MainMenu DevBattlePass | popups" ] ||
  fail "popup: the second print: $(cat "$work/popup.out")"

# A season the content does not hold loads nothing: no popup, and the screen is refused.
season "$work/missing" bp9
printf '4 click Load\n5 click Popup\n6 print\n7 click Open\n' >"$work/open.txt"
run missing --data-dir "$work/missing" --input "$work/open.txt"
grep -qxF "menus MainMenu DevBattlePass | popups" "$work/missing.out" || fail "bp9: $(cat "$work/missing.out")"
grep -qxF "battle pass not loaded" "$work/missing.out" || fail "bp9: no refusal: $(cat "$work/missing.out")"
echo "ok"

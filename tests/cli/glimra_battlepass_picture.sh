#!/usr/bin/env bash
# The battle pass screen's picture with the shipped season against a live server: a premium gear
# tier selected (g.png) shows its rider in the preview, which differs from a currency tier's
# (c.png) and is not one flat colour:
#   glimra_battlepass_picture.sh GLIMRA SERVER PNG_REGION_DIFF PNG_ROUGHNESS CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 server=$2 diff=$3 roughness=$4 content=$5 fixtures=$6 work=$7
source "$(dirname "$0")/common.sh"
fresh "$work"

start_server "$server" "$work/S.db"
shot() {  # name, script
  local d=$work/$1
  mkdir -p "$d"
  printf '{"battle_pass_name":"bp1","battle_pass_season_start_date":"2024-01-01 00:00","battle_pass_season_end_date":"2099-01-01 00:00","battle_pass_season_grace_period_end_date":"2099-02-01 00:00"}' \
    >"$d/remote-config.json"
  run_exits "$1" 0 "$glimra" --headless --data-dir "$d" --content-dir "$content" --backend "$server_url" \
    --dev-menu DevBattlePass --input "$2" --frames 240 --screenshot "$work/$1.png"
  png_ok "$work/$1.png" || fail "$1: no 1280x720 picture"
}
shot g "$fixtures/gear.txt"
shot c "$fixtures/currency.txt"
grep -qxF "battlepass Season 1 tier 0 selected 3 xp 0/100 button buy 30" "$work/g.out" || fail "g: $(cat "$work/g.out")"
grep -qxF "battlepass Season 1 tier 0 selected 1 xp 0/100 button buy 10" "$work/c.out" || fail "c: $(cat "$work/c.out")"

# The preview's picture area, left of the screen's middle.
region="190 185 500 415"
changed=$("$diff" "$work/g.png" "$work/c.png" $region 24)
[ "$changed" -gt 10000 ] || fail "the gear and currency previews differ in $changed pixels only"
read -r busy _ <<<"$("$roughness" "$work/g.png" $region)"
awk -v r="$busy" 'BEGIN { exit !(r > 0.3) }' || fail "the gear preview is flat (roughness $busy)"
echo "ok"

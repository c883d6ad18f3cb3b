#!/usr/bin/env bash
# The sled list reached from a race through the ordinary start: a player who owns tier 1 and has
# won zone 1 races zone 2's first track; the HUD's unlock offer leaves the race for the sled list
# on tier 2 in garage-less mode, over the career menu the race came from.
#   glimra_garage_from_race.sh GLIMRA GLIMRA_CAREER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 career=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
mkdir -p "$D"
printf '%s' '{"career_number_of_players":"1","ads_rewarded_ads_popup_activated":"false"}' >"$D/remote-config.json"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D")
run first --input "$fixtures/startup/accept_terms.txt" --frames 900
n1=$(jq -r 'to_entries[] | select(.key | startswith("career1")) | .value | length' "$content/zones_level_ids_bundled.json")
for t in $(seq "$n1"); do
  "$career" win "$D" 1 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win 1 $t: $(cat "$work/win.out")"
done

run race --input "$fixtures/garage/race_unlock.txt" --frames 2400
out="$work/race.out"
career_line=$(grep '^career ' "$out" || true)
[[ "$career_line" == "career zone 2 track 0 "* ]] || fail "the career menu before the race: $career_line"
hud=$(grep '^hud ' "$out" || true)
[[ "$hud" == "hud shown "* ]] || fail "the race did not begin: ${hud:-no hud line} ($(cat "$out"))"
stack=$(grep '^menus ' "$out" | tail -n 1)
[[ "$stack" == "menus MainMenu GameModeMenu CareerMenu "*"BikesMenu | popups" ]] ||
  fail "after the unlock offer: $stack ($(tail -5 "$work/race.err"))"
list=$(grep '^sledlist ' "$out" || true)
[ "$list" = "sledlist tier 2 locked equipped 1 soft 1500 hard 85 discount none buy shown garageless yes" ] ||
  fail "the sled list: $list"
echo "ok"

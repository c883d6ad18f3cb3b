#!/usr/bin/env bash
# The garage's mods page reached from a race through the ordinary start: a player who holds and
# wears a track mod and has won zone 1 takes zone 2's first track; on the loading screen the
# equipped mods' widget leaves the race for the garage's mods page, over the career menu the race
# came from; the bar's back then returns to the race.
#   glimra_garage_mods_from_race.sh GLIMRA USERDATA CAREER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 career=$3 content=$4 fixtures=$5 work=$6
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
"$userdata" wallet "$D" earn modCoins 50 >/dev/null
"$userdata" mods "$D" cards ComebackBoost 3 >/dev/null 2>&1
run equip --dev-menu BikeMenu --input "$fixtures/garage/mods_equip.txt"
has equip "mods tab Track list ComebackBoost selected ComebackBoost coins 50 dot yes"

run race --input "$fixtures/garage/race_mods.txt" --frames 3000
out="$work/race.out"
career_line=$(grep '^career ' "$out" || true)
[[ "$career_line" == "career zone 2 track 0 "* ]] || fail "the career menu before the race: $career_line"
stack=$(grep '^menus ' "$out" | head -n 1)
[[ "$stack" == "menus MainMenu GameModeMenu CareerMenu "*"BikeMenu | popups" ]] ||
  fail "after the mods widget: $stack ($(tail -5 "$work/race.err"))"
mods=$(grep '^mods ' "$out" || true)
[ "$(sed -n 1p <<<"$mods")" = "mods tab Equipped list none selected none coins 50 dot yes" ] ||
  fail "the garage did not open on the mods page: $mods"
[ "$(sed -n 2p <<<"$mods")" = "mods tab Track list ComebackBoost selected ComebackBoost coins 50 dot yes" ] ||
  fail "the mods page's track list: $mods"
"$userdata" mods "$D" list >"$work/list.out" 2>/dev/null
hud=$(grep '^hud ' "$out" || true)
[[ "$hud" == "hud shown "* ]] || fail "the back did not return to the race: ${hud:-no hud line}"
grep -qx "mod ComebackBoost level 1 cards 3/3 equipped yes" "$work/list.out" || fail "list: $(cat "$work/list.out")"
echo "ok"

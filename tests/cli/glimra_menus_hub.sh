#!/usr/bin/env bash
# The main menu of an ordinary start, its top bar's counters and the keys' way into the hub and
# the career menu, with the two clicks logged; and the menu's picture: the race button, the
# counters and the scene behind them.
#   glimra_menus_hub.sh GLIMRA GLIMRA_USERDATA PNG_COUNT PNG_ROUGHNESS CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 count=$3 rough=$4 content=$5 fixtures=$6 work=$7
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D")

# A player past the terms, with hard currency to show.
run first --input "$fixtures/startup/accept_terms.txt" --frames 900
"$userdata" wallet "$D" earn hard 150 >/dev/null || fail "glimra-userdata wallet earn"
shown=$("$userdata" wallet "$D" show)
hard=$(sed -n 's/^hard \([0-9-]*\) .*/\1/p' <<<"$shown")
soft=$(sed -n 's/^soft \([0-9-]*\) .*/\1/p' <<<"$shown")
[ -n "$hard" ] && [ -n "$soft" ] || fail "no hard or soft in: $shown"

run hub --input "$fixtures/menus/hub_keys.txt" --frames 540
out="$work/hub.out"
mapfile -t stacks < <(grep '^menus ' "$out")
[ "${#stacks[@]}" = 3 ] || fail "three stack lines expected: $(cat "$out")"
[ "${stacks[0]}" = "menus MainMenu | popups" ] || fail "first: ${stacks[0]}"
[ "${stacks[1]}" = "menus MainMenu GameModeMenu | popups" ] || fail "after Return: ${stacks[1]}"
[ "${stacks[2]}" = "menus MainMenu GameModeMenu CareerMenu | popups" ] || fail "after Return again: ${stacks[2]}"
bar=$(grep '^topbar ' "$out" || true)
[[ "$bar" == *" hard $hard soft $soft "* ]] || fail "the bar's counters \"$bar\", the wallet's hard $hard soft $soft"

clicks=$(jq -c 'select(.event=="on_click")|[.params.screen,.params.button]' "$D/analytics.jsonl" | tail -n 2)
[ "$clicks" = $'["main_menu ","race"]\n["game_mode_menu","career"]' ] || fail "the last two clicks: $clicks"

# The picture: the orange race button at the bottom right, light counters' text along the top,
# and a scene behind the menu that is not one colour.
run picture --frames 300 --screenshot "$work/m.png"
png_ok "$work/m.png" || fail "no 1280x720 picture"
race=$("$count" "$work/m.png" 200 255 100 200 0 110 840 513 400 160)
[ "$race" -gt 20000 ] || fail "the race button: $race orange pixels"
light=$("$count" "$work/m.png" 200 255 200 255 200 255 640 0 640 80)
[ "$light" -gt 100 ] || fail "the counters: $light light pixels in the bar's right half"
read -r busy _ < <("$rough" "$work/m.png" 200 200 800 500)
awk -v b="$busy" 'BEGIN { exit !(b > 1) }' || fail "the scene behind the menu looks flat (roughness $busy)"
echo "ok"

#!/usr/bin/env bash
# A returning player's career race reached and raced with the keys alone through the ordinary
# start: main menu, hub, career menu, track 1 and the loading screen by Return; the throttle key
# held to the finish, where the career end screen shows; Escape pauses and Escape resumes.
#   glimra_career_keys.sh GLIMRA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 content=$2 fixtures=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D")

# A player past the terms.
run first --input "$fixtures/startup/accept_terms.txt" --frames 900

run keys --input "$fixtures/menus/career_keys.txt" --frames 4000
out="$work/keys.out"
mapfile -t stacks < <(grep '^menus ' "$out")
[ "${#stacks[@]}" = 5 ] || fail "five stack lines expected: $(cat "$out")"
[ "${stacks[0]}" = "menus MainMenu | popups" ] || fail "first: ${stacks[0]}"
[ "${stacks[1]}" = "menus MainMenu GameModeMenu | popups" ] || fail "after Return: ${stacks[1]}"
[ "${stacks[2]}" = "menus MainMenu GameModeMenu CareerMenu | popups" ] || fail "after Return again: ${stacks[2]}"
career=$(grep '^career ' "$out" || true)
[[ "$career" == "career zone 1 track 0 "*" panel forest_first_tracks" ]] || fail "the career menu: $career"
hud=$(grep '^hud ' "$out" || true)
[[ "$hud" == "hud shown "* ]] || fail "the race did not begin from the loading screen's Return: $hud"
[ "${stacks[3]}" = "menus MainMenu GameModeMenu CareerMenu MenuStash | popups PausePopup" ] ||
  fail "Escape in the race: ${stacks[3]}"
[ "${stacks[4]}" = "menus MainMenu GameModeMenu CareerMenu MenuStash | popups" ] ||
  fail "Escape in the pause popup: ${stacks[4]}"
end=$(grep '^endrace ' "$out" || true)
[[ "$end" =~ ^endrace\ career\ place\ [0-9]+\  ]] || fail "no finish on the throttle key: ${end:-no endrace line} ($(cat "$out"))"
echo "ok: $end"

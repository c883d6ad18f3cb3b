#!/usr/bin/env bash
# The career menu through the developer menu harness on a fresh folder: zone 1 from its first
# track with the panel on it and zone 1 owned; after glimra-career records a win, the next track;
# its race button starts the race behind the stashed menus; and its picture shows the carousel.
#   glimra_career_menu.sh GLIMRA GLIMRA_CAREER PNG_COUNT CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 career=$2 count=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"

run() {
  local name=$1
  shift
  "$glimra" --headless --content-dir "$content" --data-dir "$D" --dev-menu CareerMenu "$@" >"$work/$name.out" \
    2>"$work/$name.err" || fail "$name exited $?: $(tail -5 "$work/$name.err")"
}

# Zone 1's shipped list: its length and its first two levels.
n=$(jq -r 'to_entries[] | select(.key | startswith("career1")) | .value | length' "$content/zones_level_ids_bundled.json")
first=$(jq -r 'to_entries[] | select(.key | startswith("career1")) | .value[0]' "$content/zones_level_ids_bundled.json")
second=$(jq -r 'to_entries[] | select(.key | startswith("career1")) | .value[1]' "$content/zones_level_ids_bundled.json")
[ "$first" = forest_first_tracks ] || fail "zone 1 starts with $first"

run fresh --input "$fixtures/menus/career_menu.txt"
line=$(grep '^career ' "$work/fresh.out" || true)
[ "$line" = "career zone 1 track 0 tracks $n won 0 state tracks panel $first" ] || fail "fresh: $line"
grep -rqs '"Zone_1"' "$D" || fail "the wallet does not hold Zone_1"

"$career" win "$D" 1 1 0 --content-dir "$content" >"$work/win.out" 2>"$work/win.err" ||
  fail "glimra-career win: $(cat "$work/win.out" "$work/win.err")"
# The folder holds the start sled: the tool reads its parts with the catalogue.
if grep -q "Cannot find BikePart" "$work/win.err"; then fail "win: $(grep -c "Cannot find BikePart" "$work/win.err") parts missing"; fi
run won --input "$fixtures/menus/career_race.txt"
line=$(grep '^career ' "$work/won.out" || true)
[ "$line" = "career zone 1 track 1 tracks $n won 1 state tracks panel $second" ] || fail "after a win: $line"
stack=$(grep '^menus ' "$work/won.out" || true)
[ "$stack" = "menus MainMenu CareerMenu MenuStash | popups" ] || fail "after the race button: $stack"

# The carousel's track cards (dark blue) across the left and middle of the screen.
run picture --frames 240 --screenshot "$work/c.png"
png_ok "$work/c.png" || fail "no 1280x720 picture"
cards=$("$count" "$work/c.png" 10 50 40 80 80 120 40 200 820 420)
[ "$cards" -gt 30000 ] || fail "the carousel: $cards card pixels"
echo "ok"

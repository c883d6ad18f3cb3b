#!/usr/bin/env bash
# Watching one's own best run from a settled duel's end screen: the screen closes, the run plays
# on the spectator HUD and the screen opens again after it (the screen is kept, not freed, when
# it closes: opening it again once crashed the game), a second watch is ended by the back key,
# and Garage leaves to the garage over the menus.
#   glimra_duel_watch.sh GLIMRA GLIMRA_SERVER SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
fixtures="$source/tests/fixtures"
D="$work/D"
mkdir -p "$D"
start_server "$server" "$work/server.db"
game=("$glimra" --headless --content-dir "$source/data" --data-dir "$D" --backend "$server_url")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
run watch --dev-menu DevDuels --dev-duel-seconds 60 --dev-answers "$fixtures/duels/bundled.json" \
  --input "$fixtures/duels/watch.txt" --frames 9900

mapfile -t duel < <(grep '^duel ' "$work/watch.out" | cut -d' ' -f2)
[ "${duel[*]}" = "result watching watching result watching result" ] || fail "the duel's states: ${duel[*]}"
mapfile -t menus < <(grep '^menus ' "$work/watch.out")
[ "${menus[0]}" = "menus MainMenu DevDuels MenuStash | popups" ] || fail "while watching: ${menus[0]}"
[ "${menus[1]}" = "menus MainMenu DevDuels MenuStash VersusEndRaceMenu | popups" ] || fail "after the run: ${menus[1]}"
[ "${menus[2]}" = "menus MainMenu DevDuels MenuStash VersusEndRaceMenu | popups" ] || fail "after the back key: ${menus[2]}"
[ "${menus[3]}" = "menus MainMenu DevDuels BikesMenu | popups" ] || fail "after Garage: ${menus[3]}"
expected="duelend result win you 20 +30 opponent 40 -15 first you buttons watch menu garage newrace"
[ "$(grep -c -xF "$expected" "$work/watch.out")" = 2 ] || fail "the end screen again: $(grep '^duelend' "$work/watch.out")"
echo "ok: the duel's own run is watched from its end screen and the screen comes back"

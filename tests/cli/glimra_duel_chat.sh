#!/usr/bin/env bash
# The chat buttons of a friend duel, raced from the duels' developer menu against a live
# glimra-server with the friend "bea" answered by --dev-answers: the race HUD shows its chat
# button, a press opens the chat popup (the chat service is a stand-in: no rows) and its close
# returns to the race; the end-of-race screen offers the chat too, opening the same popup and
# coming back to the screen on its close. A ranked duel's HUD and end screen offer no chat
# (glimra_duel_race.sh).
#   glimra_duel_chat.sh GLIMRA GLIMRA_SERVER SOURCE_DIR WORKDIR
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

run chat --dev-menu DevDuels --dev-answers "$fixtures/duels/friend.json" --input "$fixtures/duels/friend_chat.txt" \
  --frames 5100
out="$work/chat.out"
mapfile -t huds < <(grep '^hud ' "$out")
[ "${#huds[@]}" = 2 ] || fail "hud: $(grep '^hud' "$out")"
for h in "${huds[@]}"; do
  [[ "$h" == "hud shown bar duel "*" chat shown" ]] || fail "the race HUD's chat button: $h"
done
mapfile -t duels < <(grep '^duel ' "$out")
[ "${#duels[@]}" = 2 ] || fail "duel: $(grep '^duel ' "$out")"
for d in "${duels[@]}"; do
  [[ "$d" == "duel racing "*" opponent bea "* ]] || fail "the friend duel before and after the chat: $d"
done
mapfile -t menus < <(grep '^menus ' "$out")
[ "${#menus[@]}" = 4 ] || fail "menus: $(grep '^menus' "$out")"
[[ "${menus[0]}" == *" MenuStash | popups ChatPopup" ]] || fail "the HUD's chat press: ${menus[0]}"
[[ "${menus[1]}" == *" MenuStash | popups" ]] || fail "after the close in the race: ${menus[1]}"
[[ "${menus[2]}" == *" VersusEndRaceMenu | popups ChatPopup" ]] || fail "the end screen's chat press: ${menus[2]}"
[[ "${menus[3]}" == *" VersusEndRaceMenu | popups" ]] || fail "after the close on the end screen: ${menus[3]}"
mapfile -t chats < <(grep '^chat ' "$out")
[ "${chats[*]}" = "chat rows 0 chat rows 0" ] || fail "the chat popups: ${chats[*]}"
mapfile -t ends < <(grep '^duelend ' "$out")
[ "${#ends[@]}" = 2 ] || fail "duelend: $(grep '^duelend' "$out")"
for e in "${ends[@]}"; do
  [[ "$e" == *" buttons "*"chat" ]] || fail "the end screen's chat button: $e"
done
echo "ok: a friend duel's race HUD and end screen open the chat popup with the friend, and its close returns"

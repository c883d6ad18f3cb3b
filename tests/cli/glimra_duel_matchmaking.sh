#!/usr/bin/env bash
# A duel's matchmaking from the duels' developer menu against a live glimra-server, with every
# duel endpoint switched off: the duel loading screen shows the player's card and the looking-
# for-opponent text, the first matchmaking request is refused, the screen closes and the error
# popup tells why; nothing of it reaches the server. The developer challenge length needs a
# developer start.
#   glimra_duel_matchmaking.sh GLIMRA GLIMRA_SERVER SOURCE_DIR WORKDIR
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
printf '3 click Matchmake\n3.2 print versusloading\n3.2 print\n6 print versusloading\n6 print\n6 print texts\n' \
  >"$work/matchmake.txt"
run_exits refused 2 "${game[@]}" --dev-duel-seconds 60 --frames 10
grep -q -- "--dev-duel-seconds needs --dev-menu or --dev-mode" "$work/refused.err" || fail "refusal: $(cat "$work/refused.err")"
run matchmake --dev-menu DevDuels --dev-duel-seconds 60 --input "$work/matchmake.txt" --frames 480
lines=$(grep '^versusloading' "$work/matchmake.out")
[ "$(sed -n 1p <<<"$lines")" = "versusloading shown trophies 0 opponent Looking for an opponent... power 0" ] ||
  fail "the loading screen while matching: $lines"
[ "$(sed -n 2p <<<"$lines")" = "versusloading hidden trophies 0 opponent Looking for an opponent... power 0" ] ||
  fail "the loading screen after the refusal: $lines"
menus=$(grep '^menus' "$work/matchmake.out")
[ "$(sed -n 2p <<<"$menus")" = "menus MainMenu DevDuels | popups GenericErrorPopup" ] || fail "no error popup: $menus"
grep -q '^text .* Error$' "$work/matchmake.out" || fail "the popup's title: $(grep '^text' "$work/matchmake.out")"
grep -q 'Oops! Something went wrong. Please try again.' "$work/matchmake.out" ||
  fail "the popup's text: $(grep '^text' "$work/matchmake.out")"
grep -q 'Zarnnet requests are disabled in Glimra.' "$work/matchmake.out" ||
  fail "the popup's reason: $(grep '^text' "$work/matchmake.out")"
! grep -qi keltrin "$work/server.db.out" || fail "a duel request reached the server: $(grep -i keltrin "$work/server.db.out")"
echo "ok: duel matchmaking ends in the error popup"

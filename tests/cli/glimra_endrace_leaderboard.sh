#!/usr/bin/env bash
# The event end screen's leaderboard panel through the developer end-of-race menu: four players
# race the jam's first track against a live glimra-server (distinct times); ana's panel opens
# from the last place (the board's size) to her rank on the board, one row per player in the
# board's order; with the server stopped the panel stays closed.
#   glimra_endrace_leaderboard.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_HIGHSCORE SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 highscore=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures/menus"
board='event-jam9001|sweden_ice_run'
key="$work/signin.key"
(umask 077 && printf "endrace-board-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
"$server" --db "$work/S.db" --publish-event "$source/tests/fixtures/modes/jam.json" >"$work/publish.out" 2>&1 ||
  fail "publish: $(cat "$work/publish.out")"
start_server "$server" "$work/S.db" --signin-key-file "$key"
backend="${server_url%/}"

game=("$glimra" --headless --content-dir "$content")

n=0
for player in ana bo cy di; do
  n=$((n + 1))
  "$userdata" sync "$work/$player" --backend "$backend" --player "$player" --signin-key-file "$key" \
    >"$work/sync-$player.out" 2>&1 || fail "sync $player: $(cat "$work/sync-$player.out")"
  run "race-$player" --data-dir "$work/$player" --backend "$backend" --dev-mode event 9001 0 \
    --input "$fixtures/board_$n.txt"
  grep -qx "highscore $board uploaded" "$work/race-$player.out" || fail "$player: $(cat "$work/race-$player.out")"
done
"$highscore" board --backend "$backend" "$board" >"$work/board.out" 2>&1 || fail "board: $(cat "$work/board.out")"
[ "$(cut -f2 "$work/board.out" | sort -u | wc -l)" -eq 4 ] || fail "the times are not distinct: $(cat "$work/board.out")"
rank=$(awk -F'\t' '$3 == "ana" {print $1}' "$work/board.out")
[ -n "$rank" ] || fail "ana is not on the board: $(cat "$work/board.out")"

run panel --data-dir "$work/ana" --backend "$backend" --dev-menu DevEndRaceMenu --input "$fixtures/leaderboard.txt"
lines=$(grep -E '^leaderboard |^[0-9]+'$'\t' "$work/panel.out")
[ "$(head -n1 <<<"$lines")" = "leaderboard from 4 to $rank cells 104" ] || fail "panel: $lines"
[ "$(tail -n +2 <<<"$lines" | cut -f1,2)" = "$(cut -f1,3 "$work/board.out")" ] ||
  fail "the panel's rows are not the board's: $lines / $(cat "$work/board.out")"
echo "ok: the panel goes from 4 to $rank over the four players"

kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
run closed --data-dir "$work/ana" --backend "$backend" --dev-menu DevEndRaceMenu --input "$fixtures/leaderboard.txt"
grep -qx 'leaderboard closed' "$work/closed.out" || fail "closed: $(cat "$work/closed.out")"
echo "ok: without the server the panel stays closed"

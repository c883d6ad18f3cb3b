#!/usr/bin/env bash
# --dev-mode career as a player's first career race meets it: on a folder signed in as ana
# against a live glimra-server (every place wins), full throttle on zone 1's first track wins it,
# unlocks the second, uploads the time to the track's board (ana there at that time) and saves
# the track's progress, and watching the board races her run to that time; offline the same race
# keeps no score ("none"); a zone without the track asked for fails with exit 1, bad arguments
# are refused with exit 2.
#   glimra_dev_mode_career.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_HIGHSCORE SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 highscore=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
key="$work/signin.key"
(umask 077 && printf "dev-mode-test-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/S.db" --signin-key-file "$key"
backend="${server_url%/}"
D="$work/D"

"$userdata" sync "$D" --backend "$backend" --player ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"
printf '{"career_unlock_next_track_placement_requirement":"4"}' >"$D/remote-config.json"
soft_of() { "$userdata" wallet "$D" show 2>/dev/null | awk '$1 == "soft" { print $2 }'; }
# The first start grants the start equipment (100 soft): the wallet before the race is the one
# after it. On a busy machine the grant can land after a short run ends, so the start is repeated
# until it shows.
for _ in 1 2 3 4 5; do
  "$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend" --dev-menu GameModeMenu \
    --frames 300 >/dev/null 2>"$work/first.err" || fail "first start: $(tail -5 "$work/first.err")"
  W=$(soft_of)
  [ -n "$W" ] && [ "$W" -gt 0 ] && break
done
[ -n "$W" ] || fail "wallet show: no soft line"

mode() { run_exits "$1" "$2" "$glimra" --headless --content-dir "$content" "${@:3}"; }

mode win 0 --data-dir "$D" --backend "$backend" --dev-mode career 1 1 --input "$source/tests/fixtures/modes/career_1_1.txt"
out="$work/win.out"
grep -qE '^place [1-4] of 4 time [0-9]+\.[0-9]{3}$' "$out" || fail "win: $(cat "$out")"
grep -qx 'level forest_first_tracks' "$out" || fail "win: no level line: $(cat "$out")"
grep -qx 'won yes' "$out" || fail "win: $(cat "$out")"
grep -qx 'unlocked 1 2' "$out" || fail "win: $(cat "$out")"
grep -qx 'highscore career-forest_first_tracks uploaded' "$out" || fail "win: $(cat "$out")"
grep -qE '^reward soft [0-9]+' "$out" || fail "win: $(cat "$out")"
time=$(awk 'NR==1{print $6}' "$out")
[ "$(grep -cP '^[1-4]\t(player|ghost)\t' "$out")" -eq 4 ] || fail "win: not four rows: $(cat "$out")"
echo "ok: the first track is won and unlocks the second ($time)"

"$highscore" board --backend "$backend" career-forest_first_tracks >"$work/board.out" 2>&1 ||
  fail "board: $(cat "$work/board.out")"
grep -qP "^1\t${time}[0-9]*\tana" "$work/board.out" || fail "board: ana not at $time: $(cat "$work/board.out")"
echo "ok: ana is on the track's board at that time"

# Watching the board's top runs as the career's track information does: ana's run is a ghost that
# finishes at the time she set.
mode watch 0 --data-dir "$D" --backend "$backend" --dev-mode watch career-forest_first_tracks forest_first_tracks
grep -qx "ghost ana $time" "$work/watch.out" || fail "watch: $(cat "$work/watch.out"; tail -5 "$work/watch.err")"
mode watchoffline 1 --data-dir "$work/O" --dev-mode watch career-forest_first_tracks forest_first_tracks
grep -q 'could not be read' "$work/watchoffline.err" || fail "watch offline: $(tail -3 "$work/watchoffline.err")"
echo "ok: watching the board races ana's run to her time; offline the board cannot be read"

reward=$(sed -n 's/^reward soft \([0-9]*\).*/\1/p' "$out")
earn=$(grep '"source":"career_completed_track_reward_zone1_track1"' "$D/analytics.jsonl" | grep soft_currency | tail -n1)
[ -n "$earn" ] || [ "$reward" -eq 0 ] || fail "no earn of the race reward in the analytics"
"$userdata" dump "$D" >"$work/dump.out" 2>&1 || fail "dump: $(cat "$work/dump.out")"
zone=$(grep -m1 'ZoneProgress' "$work/dump.out" | sed 's/^[^{]*//')
[ -n "$zone" ] || fail "dump: no zone progress: $(cat "$work/dump.out")"
echo "$zone" | jq -e '.trackProgress[0].won == true and .trackProgress[1].isUnlocked == true' >/dev/null ||
  fail "zone progress: $zone"
if [ -n "$earn" ]; then
  value=$(echo "$earn" | jq -r '.params.value') balance=$(echo "$earn" | jq -r '.params.new_balance')
  [ "$value" -eq "$reward" ] || fail "the race paid $value soft, the end screen says $reward"
  soft=$(grep -m1 '^WalletCurrencies' "$work/dump.out" | sed 's/^[^{]*//' | jq -r '.soft.earned - .soft.spent')
  [ "$soft" -eq "$balance" ] || fail "the saved soft is $soft, the balance after the reward $balance"
fi
[ "$(soft_of)" -eq $((W + reward)) ] || fail "wallet show: soft $(soft_of), expected $W + $reward"
echo "ok: the wallet grew by the reward and the zone's progress was saved"

mode offline 0 --data-dir "$work/O" --dev-mode career 1 1 --input hold
grep -qx 'highscore career-forest_first_tracks none' "$work/offline.out" || fail "offline: $(cat "$work/offline.out")"
echo "ok: offline nothing is submitted"

mode notrack 1 --data-dir "$work/O" --dev-mode career 1 99 --input hold
grep -q 'has no track 99' "$work/notrack.err" || fail "notrack: $(cat "$work/notrack.err")"
mode badzone 2 --data-dir "$work/O" --dev-mode career 7 1
mode badkind 2 --data-dir "$work/O" --dev-mode sprint 1 1
echo "ok: a missing track fails, bad arguments are refused"

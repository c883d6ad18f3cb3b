#!/usr/bin/env bash
# The daily dash from the main menu, online: this month's season written by glimra-dailydash and
# served by glimra-server from --files; a folder past the terms, signed in as ana, zone 1's first
# five tracks won (the daily dash unlocked) and the remote default group 1. The hub's card opens
# today's day (Timber Trail, tier 1, three attempts, the 25 default rewards) with the three
# fastest ghosts in the standings; a held throttle finishes fourth at the slowest ghost's time,
# and back in the menu ana stands fourth with one attempt used.
#   dailydash_menu.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_CAREER GLIMRA_DAILYDASH SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 career=$4 tool=$5 source=$6 work=$7
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
export TZ=UTC
key="$work/signin.key"
(umask 077 && printf "dailydash-menu-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
W="$work/W"
"$tool" season "$(date -u +%Y-%m)" --level forest_timber_trail --out "$W/DailyDash" >"$work/season.out" ||
  fail "season: $(cat "$work/season.out")"
start_server "$server" "$work/S.db" --files "$W" --signin-key-file "$key"
backend="${server_url%/}"
D="$work/D"
run_exits terms 0 "$glimra" --headless --data-dir "$D" --content-dir "$content" --backend "$backend" \
  --frames 900 --input "$source/tests/fixtures/startup/accept_terms.txt"
"$userdata" sync "$D" --backend "$backend" --player ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"
# The wins land in the signed-in player's sections and go up with the game's next sync.
for t in 1 2 3 4 5; do
  "$career" win "$D" 1 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win $t: $(cat "$work/win.out")"
done
echo '{"dd_default_group":"1"}' >"$D/remote-config.json"

run_exits race 0 "$glimra" --headless --data-dir "$D" --content-dir "$content" --backend "$backend" --frames 5700 \
  --input "$source/tests/fixtures/dailydash/race.txt"
out="$work/race.out"
today=$(date -u +%Y-%m-%d)
has race "dailydash $today state playable attempts 3 ad hidden track Timber Trail tier 1 group 1 rewards 25 current 0"
has race "standing 1 Sasquatch 0:36.567"
has race "standing 2 Yeti 0:37.029"
has race "standing 3 Wendigo 0:37.252"
echo "ok: the hub's card opens today's downloaded day with the group's three fastest ghosts"
has race "ddend placement 3 podium no restart shown"
echo "ok: the end screen shows fourth place without the podium, with attempts to restart"
has race "dailydash $today state playable attempts 2 ad hidden track Timber Trail tier 1 group 1 rewards 25 current 0"
has race "standing 4 ana 0:42.265"
section=$(find "$D" -name 'Unencrypted-DailyDash+Data.glmx' | head -n1)
[ -n "$section" ] || fail "no daily dash section"
day=$(jq -c --arg d "$(date -u +%-d)" '.savedValue|fromjson|.seasonProgresses[]|.days[($d|tonumber)-1]|
  {bestPlacement, attemptsUsed}' "$section" | head -n1)
[ "$day" = '{"bestPlacement":4,"attemptsUsed":1}' ] || fail "the day's record: $day"
echo "ok: a held run finishes fourth, one attempt used, and the standings show it"
has race "ddboard around target 0"
has race "1 ana 0:42.265 me"
echo "ok: the day's leaderboard opens around ana's submitted time"

#!/usr/bin/env bash
# The daily dash's advert from the main menu, online, set up as dailydash_menu.sh but with days
# begun without attempts and a one-second rewarded advert: the hub's card opens today's day with
# the advert offered; its button watches the advert ("daily_dash_menu_reward", not from the daily
# pool), and the day has three attempts and one advert watched.
#   dailydash_advert.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_CAREER GLIMRA_DAILYDASH SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 career=$4 tool=$5 source=$6 work=$7
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
export TZ=UTC
key="$work/signin.key"
(umask 077 && printf "dailydash-advert-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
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
echo '{"dd_default_group":"1","dd_starting_attempts":"0"}' >"$D/remote-config.json"
echo '{"rewarded":{"seconds":1}}' >"$D/ad-network.json"

run_exits advert 0 "$glimra" --headless --data-dir "$D" --content-dir "$content" --backend "$backend" --frames 900 \
  --input "$source/tests/fixtures/dailydash/advert.txt"
today=$(date -u +%Y-%m-%d)
has advert "dailydash $today state playable attempts 0 ad enabled track Timber Trail tier 1 group 1 rewards 25 current 0"
has advert "dailydash $today state playable attempts 3 ad hidden track Timber Trail tier 1 group 1 rewards 25 current 0"
shows=$(jq -c 'select(.call=="show" and .kind=="rewarded")|.placement' "$D/ads.jsonl")
[ "$shows" = '"daily_dash_menu_reward"' ] || fail "the rewarded adverts shown: $shows"
section=$(find "$D" -name 'Unencrypted-DailyDash+Data.glmx' | head -n1)
[ -n "$section" ] || fail "no daily dash section"
watched=$(jq -c --arg d "$(date -u +%-d)" '.savedValue|fromjson|.seasonProgresses[]|.days[($d|tonumber)-1]|.adsWatched' \
  "$section" | head -n1)
[ "$watched" = 1 ] || fail "the day's adverts watched: $watched"
echo "ok: the advert button watches one rewarded advert and the day has three attempts"

#!/usr/bin/env bash
# The duel page from the duels' developer menu: a player synced at tier 3 with 480 trophies, the
# backend's trophies and floors answered by --dev-answers. The page shows the rank, the next one,
# the bar over the floors (480 of 1920) and the season countdown from "duel_season_end_date":
# "soon" 0.4 days ahead, 1 day 0.6 days ahead, hidden with the compiled-in date. Its race button
# starts matchmaking (refused here: the error popup).
#   glimra_duel_tab.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "duel-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/S.db" --signin-key-file "$key"
backend="${server_url%/}"
D="$work/D"
"$userdata" sync "$D" --backend "$backend" --player gp-ana --signin-key-file "$key" \
  --set Versus+Data '{"season":1,"tier":3,"trophies":480}' >"$work/sync.out" 2>&1 || fail "sync: $(cat "$work/sync.out")"
game=("$glimra" --headless --content-dir "$source/data" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300

ahead() { date -u -d "@$(($(date +%s) + $1))" '+%Y-%m-%d %H:%M'; }
for c in "soon $((86400 * 4 / 10)) Menus/VersusTab/SeasonSoonEnds 0" "day $((86400 * 6 / 10)) Menus/VersusTab/SeasonEnds 1" \
  "default - hidden"; do
  read -r name seconds countdown <<<"$c"
  if [ "$seconds" = - ]; then
    rm -f "$D/remote-config.json"
  else
    printf '{"duel_season_end_date":"%s"}' "$(ahead "$seconds")" >"$D/remote-config.json"
  fi
  rm -f "$D/dev-requests.jsonl"
  run "$name" --dev-menu DevDuels --dev-answers "$fixtures/duels/board.json" --input "$fixtures/duels/tab.txt" \
    --frames 800
  first=$(grep '^dueltab' "$work/$name.out" | head -1)
  [ "$first" = "dueltab tier 3 trophies 480 next 4 bar 0.25 countdown $countdown button playnew" ] ||
    fail "$name: $first"
done
paths=$(jq -r '.path | sub(".*/"; "")' "$D/dev-requests.jsonl" | paste -sd ' ')
[ "${paths%% *}" = gettrophies ] || fail "the page's first request: $paths"
# Matchmaking is not answered here: its request is refused into the error popup.
grep -q 'Error popup: Error: Oops! Something went wrong' "$work/default.err" ||
  fail "the race button started no matchmaking: $(grep -i popup "$work/default.err")"
echo "ok: the duel page shows the rank, the bar and the countdown, and its button matchmakes"

#!/usr/bin/env bash
# glimra-dailydash: a month's season folder (the document and a track a day, the levels in turn,
# runs fastest first as the opponent times, the default rewards), what `show` prints of it, the
# season editor's names of a date (keys) and its completeness check (validate), the refusals,
# and glimra-server serving the folder from --files under files/DailyDash/.
#   dailydash_season.sh TOOL SERVER SOURCE_DIR WORKDIR
set -euo pipefail
tool=$1 server=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
W="$work/W"
folder="$W/DailyDash/dd-season-2024-03"
doc="$folder/dd-season-2024-03.glmx"

run_exits season 0 "$tool" season 2024-03 --level forest_timber_trail --out "$W/DailyDash"
[ "$(find "$folder" -type f | wc -l)" -eq 32 ] || fail "not 32 files for March: $(ls "$folder")"
[ -s "$folder/dd-day-2024-03-31.trk" ] || fail "no track for the 31st"
run_exits show 0 "$tool" show "$doc"
has show "season dd-season-2024-03 days 31 rewards 25"
has show "day dd-day-2024-03-01 dd_dd-day-2024-03-01 Timber Trail times 36.567,37.029,37.252,38.659,40.039,42.265"
has show "day dd-day-2024-03-31 dd_dd-day-2024-03-31 Timber Trail times 36.567,37.029,37.252,38.659,40.039,42.265"
jq -e '.data.rewards[0] == "soft=150" and .data.rewards[24] == "gold_dust_trail" and .key == "dd-season-2024-03"' \
  "$doc" >/dev/null || fail "rewards or key: $(jq -c '.data.rewards, .key' "$doc")"
echo "ok: a month of one level, its times fastest first and the default rewards"

run_exits turns 0 "$tool" season 2023-02 --level forest_loop --level forest_timber_trail --out "$W/T"
run_exits turns_show 0 "$tool" show "$W/T/dd-season-2023-02/dd-season-2023-02.glmx"
has turns_show "season dd-season-2023-02 days 28 rewards 25"
grep -q '^day dd-day-2023-02-02 dd_dd-day-2023-02-02 Timber Trail times ' "$work/turns_show.out" ||
  fail "day 2 is not the second level: $(cat "$work/turns_show.out")"
grep -q '^day dd-day-2023-02-03 dd_dd-day-2023-02-03 Forest Loop times ' "$work/turns_show.out" ||
  fail "day 3 is not the first level again: $(cat "$work/turns_show.out")"
echo "ok: the levels are taken in turn"

run_exits keys 0 "$tool" keys 2024-03-05
[ "$(cat "$work/keys.out")" = "season dd-season-2024-03 file dd-season-2024-03.glmx folder DailyDash/2024-03/ day dd-day-2024-03-05 track dd-day-2024-03-05.trk level dd_dd-day-2024-03-05" ] ||
  fail "keys: $(cat "$work/keys.out")"
run_exits keys_bad 2 "$tool" keys 2024-02-30
run_exits valid 0 "$tool" validate "$folder"
has valid "valid"
# Two days gone, and one day a run short: the day count is the first rule broken.
mkdir -p "$W/short"
jq -c '.data.days |= .[0:29] | .data.days[3].opponentTimes |= .[0:5]' "$doc" >"$W/short/dd-season-2024-03.glmx"
run_exits short 1 "$tool" validate "$W/short"
has short "There are too few tracks in the season (29/31)"
jq -c '.data.days[3].opponentTimes |= .[0:5]' "$doc" >"$W/short/dd-season-2024-03.glmx"
run_exits few 1 "$tool" validate "$W/short"
has few "There are too few opponents on track Day 4 - Timber Trail (5/6)"
run_exits nofolder 2 "$tool" validate "$W/none"
echo "ok: the names of a date and the completeness check"

run_exits badmonth 2 "$tool" season 2024-13 --out "$W/X"
run_exits badmonth_text 2 "$tool" season March --out "$W/X"
run_exits badlevel 2 "$tool" season 2024-03 --level ../secret --out "$W/X"
run_exits nolevel 1 "$tool" season 2024-03 --level no_such_level --out "$W/X"
run_exits noargs 2 "$tool"
printf '{"data":' >"$work/broken.glmx"
run_exits broken 1 "$tool" show "$work/broken.glmx"
printf '{"data":null}' >"$work/empty.glmx"
run_exits empty 1 "$tool" show "$work/empty.glmx"
head -c $((1024 * 1024 + 1)) /dev/zero >"$work/big.glmx"
run_exits big 1 "$tool" show "$work/big.glmx"
echo "ok: bad months, level ids and documents are refused"

start_server "$server" "$work/server.sqlite" --files "$W"
curl -sf "${server_url}files/DailyDash/dd-season-2024-03/dd-season-2024-03.glmx" -o "$work/served.glmx" ||
  fail "the document is not served"
cmp -s "$work/served.glmx" "$doc" || fail "the served document differs"
curl -sf "${server_url}files/DailyDash/dd-season-2024-03/dd-day-2024-03-05.trk" -o "$work/served.trk" ||
  fail "the track is not served"
cmp -s "$work/served.trk" "$folder/dd-day-2024-03-05.trk" || fail "the served track differs"
echo "ok: glimra-server serves the season folder from --files"

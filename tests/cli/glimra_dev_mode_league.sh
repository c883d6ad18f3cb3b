#!/usr/bin/env bash
# --dev-mode league as a player's first qualification visit meets it: full throttle on the event's
# first track stores the qualifier time in the League section and the run as the track's ghost in
# the replay cache ($XDG_CACHE_HOME's, as the line a user runs sets it); a slower rerun races that ghost, stores nothing and leaves the ghost's file as
# it was; the seconds raced are kept per track. Bad arguments are refused with exit 2, a missing
# track or an unreadable event fails with exit 1.
#   glimra_dev_mode_league.sh GLIMRA GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
D="$work/D3" C="$work/C"

# mode NAME EXPECTED ARGS...: from the source folder, as a user there runs it, with the cache in C.
mode() { run_exits "$1" "$2" env -C "$source" XDG_CACHE_HOME="$C" "$glimra" --headless "${@:3}"; }

mode first 0 --dev-mode league tests/fixtures/modes/league.json 0 --data-dir "$D" --input hold
out="$work/first.out"
grep -qE '^place 1 of 1 time [0-9]+\.[0-9]{3}$' "$out" || fail "first: $(cat "$out")"
time=$(awk 'NR==1{print $6}' "$out")
mapfile -t ghosts < <(find "$C" -name 'LeagueQualify_forest_loop.replay')
[ "${#ghosts[@]}" -eq 1 ] || fail "first: ${#ghosts[@]} ghost files in the cache"
[ -z "$(find "$D" -name 'LeagueQualify_*')" ] || fail "first: a ghost in the data folder beside XDG_CACHE_HOME's"
ghost=${ghosts[0]}
cp "$ghost" "$work/first.replay"
"$userdata" dump "$D" >"$work/dump1.out" 2>&1 || fail "dump: $(cat "$work/dump1.out")"
league=$(grep -m1 '^League' "$work/dump1.out" | sed 's/^[^{]*//')
stored=$(echo "$league" | jq -r '.qualifiersTimes.forest_loop')
[ "$(printf '%.3f' "$stored")" = "$time" ] || fail "the stored qualifier time is $stored, the race's $time"
events=$(grep -m1 '^RaceEvents' "$work/dump1.out" | sed 's/^[^{]*//')
echo "$events" | jq -e '.eventStats["7001"].freeSeconds["0"] == 1200 and .eventStats["7001"].freeSeconds["1"] == 1200' \
  >/dev/null || fail "free seconds: $events"
used1=$(echo "$events" | jq -r '.eventStats["7001"].usedSeconds["0"]')
awk -v u="$used1" -v t="$time" 'BEGIN{exit !(u >= t - 0.1 && u <= t + 1)}' || fail "used $used1 s for a $time s race"
echo "ok: the first run stored its time ($time) and its ghost, and spent its seconds"

mode slower 0 --dev-mode league tests/fixtures/modes/league.json 0 --data-dir "$D" --input tests/fixtures/modes/slow.txt
out="$work/slower.out"
grep -qE '^place 2 of 2 time ' "$out" || fail "slower: $(cat "$out")"
grep -qP "^1\tghost\t.*\t${time}$" "$out" || fail "slower: the ghost is not the first run: $(cat "$out")"
cmp -s "$work/first.replay" "$ghost" || fail "slower: the ghost's file changed"
"$userdata" dump "$D" >"$work/dump2.out" 2>&1 || fail "dump: $(cat "$work/dump2.out")"
stored2=$(grep -m1 '^League' "$work/dump2.out" | sed 's/^[^{]*//' | jq -r '.qualifiersTimes.forest_loop')
[ "$stored2" = "$stored" ] || fail "slower: the qualifier time became $stored2"
used2=$(grep -m1 '^RaceEvents' "$work/dump2.out" | sed 's/^[^{]*//' | jq -r '.eventStats["7001"].usedSeconds["0"]')
awk -v a="$used1" -v b="$used2" 'BEGIN{exit !(b > a + 40)}' || fail "slower: used seconds $used1 -> $used2"
echo "ok: a slower run raced the first as its ghost and kept both"

mode notrack 1 --dev-mode league tests/fixtures/modes/league.json 5 --data-dir "$D" --input hold
grep -q 'has no track 5' "$work/notrack.err" || fail "notrack: $(tail -3 "$work/notrack.err")"
printf '{"id": 1, "tracks": [' >"$work/broken.json"
mode broken 1 --dev-mode league "$work/broken.json" 0 --data-dir "$D" --input hold
grep -q 'not a JSON object' "$work/broken.err" || fail "broken: $(tail -3 "$work/broken.err")"
mode badtrack 2 --data-dir "$D" --dev-mode league tests/fixtures/modes/league.json first
mode badwatch 2 --data-dir "$D" --dev-mode watch career-forest_loop
echo "ok: a missing track and a broken event fail, bad arguments are refused"

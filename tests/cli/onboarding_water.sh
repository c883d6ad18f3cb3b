#!/usr/bin/env bash
# The water lesson where a player meets it: zone 6's tracks come from a live glimra-server (their
# sources built without ghosts, published with --publish-career); a player past zones 1 to 5
# opens the career screen, which caches zone 6's track list. On its first track the rider
# drowns in the pool: the race stops on the guide's hint, the tap brings the restart hint and the
# restart button's copy ends the lesson and restarts the race. With three of the zone's water
# tracks won the same drowning starts no lesson.
#   onboarding_water.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_CAREER GLIMRA_LEVELGEN SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 career=$4 levelgen=$5 source=$6 work=$7
export GLIMRA_TEST_ONBOARDING=keep
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures/onboarding"

# The backend's zones 3 to 6, as the career-server folder builds them but without ghost races.
mkdir -p "$work/src" "$work/pack"
cp "$content/Career/src/server/zones_level_ids.json" "$work/pack/zones_level_ids.json"
for id in $(jq -r '.[][]' "$work/pack/zones_level_ids.json"); do
  ln -s "$content/Career/src/server/$id.json" "$work/src/$id.json"
done
jq '{levels: [.[][]]}' "$work/pack/zones_level_ids.json" >"$work/src/index.json"
"$levelgen" "$work/pack/Levels" --sources "$work/src" --props "$content/Props/props.json" >"$work/levelgen.out" 2>&1 ||
  fail "glimra-levelgen: $(tail -5 "$work/levelgen.out")"
"$server" --db "$work/S.db" --publish-career "$work/pack" >"$work/publish.out" 2>&1 ||
  fail "--publish-career: $(cat "$work/publish.out")"
grep -qx 'pack career6 24' "$work/publish.out" || fail "--publish-career: $(cat "$work/publish.out")"
start_server "$server" "$work/S.db"
backend="${server_url%/}"

# A player who has won zones 1 to 5 and seen the rewind lesson (its first crash past zone 1).
D="$work/D"
for z in 1 2 3 4 5; do
  n=24
  [ "$z" = 1 ] && n=9
  [ "$z" = 2 ] && n=14
  for t in $(seq "$n"); do
    "$career" win "$D" "$z" "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win $z $t: $(cat "$work/win.out")"
  done
done
grep -qx 'unlocked 6 1' "$work/win.out" || fail "zone 6 not unlocked: $(cat "$work/win.out")"
run_exits seen 0 "$userdata" onboarding "$D" set mainOnboarding.hasSeenRewindOnboarding true
game=("$glimra" --headless --content-dir "$content" --backend "$backend")

# The career screen: the first opening shows zone 3 (no list of it known yet) and fetches the
# other zones' lists behind it; the next opens on zone 6, its levels' metas kept on disk.
printf '%s\n' "10 print career" >"$work/career.txt"
run zone3 --data-dir "$D" --dev-menu CareerMenu --input "$work/career.txt"
grep -q '^career zone 3 .* tracks 24 won 24 ' "$work/zone3.out" || fail "zone 3 first: $(grep '^career' "$work/zone3.out")"
run zone6 --data-dir "$D" --dev-menu CareerMenu --input "$work/career.txt"
grep -q '^career zone 6 track 0 tracks 24 won 0 state tracks ' "$work/zone6.out" ||
  fail "zone 6 on the career screen: $(grep '^career' "$work/zone6.out")"
cp -a "$D" "$work/W"

line() { grep "^onboarding " "$work/$1.out" | sed -n "$2p"; }
# Frames to spare: on a busy machine the race's loading (its level from the backend) takes many more.
run water --data-dir "$D" --dev-mode career 6 1 --input "$fixtures/water.txt" --frames 9000
hint=$(jq -r '."Onboarding/Career/WaterHint"' "$content/Localization/en.json")
again=$(jq -r '."Onboarding/Career/WaterTryAgain"' "$content/Localization/en.json")
line water 2 | grep -q " event WATER active yes overlay dim agent BottomLeft " || fail "no water pause: $(line water 2)"
line water 2 | grep -qF "say \"$hint\"" || fail "not the hint: $(line water 2)"
line water 3 | grep -q " arrows 1 copies 1 " || fail "no restart copy: $(line water 3)"
line water 3 | grep -qF "say \"$again\"" || fail "not the restart hint: $(line water 3)"
line water 4 | grep -q " event none active no overlay none .* restarts 1 " || fail "the copy's press: $(line water 4)"
run_exits show 0 "$userdata" onboarding "$D" show
has show "mainOnboarding.hasSeenWaterOnboarding true"

# Zone 6's first three tracks all hold water: with them won the lesson is over for good.
for t in 1 2 3; do
  "$career" win "$work/W" 6 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win 6 $t: $(cat "$work/win.out")"
done
# The same run to the same drowning, its prints kept and its presses dropped.
grep -v ' click ' "$fixtures/water.txt" >"$work/drown.txt"
run won --data-dir "$work/W" --dev-mode career 6 1 --input "$work/drown.txt" --frames 9000
[ "$(grep -c '^onboarding .* event none active no overlay none ' "$work/won.out")" = 4 ] ||
  fail "a lesson after three water tracks won: $(grep '^onboarding' "$work/won.out")"
run_exits show_won 0 "$userdata" onboarding "$work/W" show
has show_won "mainOnboarding.hasSeenWaterOnboarding false"
echo ok

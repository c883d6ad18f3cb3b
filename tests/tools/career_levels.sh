#!/usr/bin/env bash
# The career's 119 tracks: their sources are what the compact descriptions give; git holds the
# backend's zones only as sources; the build's career-server folder is complete and current (a
# no-change rebuild runs neither tool); every level, shipped and backend, holds six finishing
# ghosts (the backend's within 70 s); the packs count 9, 14 and four times 24; the challenges fit
# the tracks.
#   career_levels.sh PYTHON CMAKE SOURCE_DIR BUILD_DIR GHOSTGEN CAREER CHALLENGES WORK_DIR
set -u
python=$1 cmake=$2 src=$3 build=$4 ghostgen=$5 career=$6 challenges=$7 work=$8
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg-data" XDG_CACHE_HOME="$work/xdg-cache"

"$python" "$src/tools/levelgen/career_tracks.py" --data-dir "$src/data" --check || fail "the track sources differ"
mkdir -p "$work/copy/Career/src" "$work/copy/Levels/src"
cp "$src/data/Career/src/tracks.json" "$work/copy/Career/src/"
cp "$src/data/Levels/src/"forest_*.json "$src/data/Levels/src/"norway_*.json "$work/copy/Levels/src/"
"$python" "$src/tools/levelgen/career_tracks.py" --data-dir "$work/copy" >/dev/null || fail "writing into a copy"
diff -r "$src/data/Levels/src" "$work/copy/Levels/src" -x README.md -x skillschool -x drafts -x 'sweden_lakes.json' -x 'sweden_ice_run.json' \
  -x 'sweden_night_powder.json' >"$work/diff" || fail "a copy differs: $(head -5 "$work/diff")"
sed -i '0,/"plan": "H W U R N H"/s//"plan": "H W U R N H H"/' "$work/copy/Career/src/tracks.json"
"$python" "$src/tools/levelgen/career_tracks.py" --data-dir "$work/copy" --check 2>"$work/err" && fail "a changed plan checks"
grep -q "sweden_birch_meadow.json is not what its description gives" "$work/err" || fail "changed plan: $(cat "$work/err")"
sed -i 's/"plan": "H W U R N H H"/"plan": "H Q"/' "$work/copy/Career/src/tracks.json"
"$python" "$src/tools/levelgen/career_tracks.py" --data-dir "$work/copy" 2>"$work/err" && fail "an unknown letter is taken"
grep -q "sweden_birch_meadow: unknown stretch letter 'Q'" "$work/err" || fail "unknown letter: $(cat "$work/err")"

# Git: the backend zones' levels only as sources.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  ids=$(jq -r '[.career3_v3, .career4_v3, .career5_v3, .career6] | add | .[]' \
    "$src/data/Career/src/server/zones_level_ids.json")
  git -C "$src" ls-files >"$work/files"
  for id in $ids; do
    grep -F "/$id." "$work/files" | grep -v '^data/Career/src/server/' >>"$work/outside"
  done
  [ ! -s "$work/outside" ] || fail "backend levels committed outside their sources: $(head -3 "$work/outside")"
  grep -q '\.glmx$' <(grep '^data/Career/' "$work/files") && fail "a built level under data/Career"
fi

out="$build/career-server"
[ -f "$out/zones_level_ids.json" ] || fail "no career-server folder in the build"
"$cmake" --build "$build" --target career-server >"$work/rebuild" 2>&1 || fail "rebuild: $(tail -3 "$work/rebuild")"
grep -q "career levels" "$work/rebuild" && fail "a no-change rebuild remakes career-server: $(cat "$work/rebuild")"

"$ghostgen" --check "$src/data/Levels" >"$work/shipped" || fail "shipped ghosts: $(grep -v ': 6 finishing' "$work/shipped")"
[ "$(grep -c ': 6 finishing ghosts' "$work/shipped")" = 23 ] || fail "23 shipped levels: $(wc -l <"$work/shipped")"
"$ghostgen" --check "$out/Levels" --sources "$src/data/Career/src/server" >"$work/server" ||
  fail "backend ghosts: $(grep -v ': 6 finishing' "$work/server")"
[ "$(grep -c ': 6 finishing ghosts' "$work/server")" = 96 ] || fail "96 backend levels: $(wc -l <"$work/server")"
# The backend's ghosts finish within its zones' longest race time; a lower limit names the slower.
[ "$(jq '.maxGhostSeconds' "$src/data/Career/src/server/ghosts.json")" = 70 ] || fail "no 70 s ghost limit"
mkdir -p "$work/limit"
cp "$src/data/Career/src/server/index.json" "$work/limit/"
jq '.maxGhostSeconds = 40' "$src/data/Career/src/server/ghosts.json" >"$work/limit/ghosts.json"
"$ghostgen" --check "$out/Levels" --sources "$work/limit" >"$work/limit.out" && fail "a 40 s limit passes"
grep -qE '^norway_world_tree: a ghost of [0-9.]+ s, slower than the 40 s a ghost may take$' "$work/limit.out" ||
  fail "the 40 s limit: $(grep -v ': 6 finishing' "$work/limit.out" | head -3)"

"$career" packs --content-dir "$src/data" --server-dir "$out" >"$work/packs" || fail "packs: $(cat "$work/packs")"
[ "$(cat "$work/packs")" = "$(printf 'career1_v6 9\ncareer2_v4 14\ncareer3_v3 24\ncareer4_v3 24\ncareer5_v3 24\ncareer6 24')" ] ||
  fail "packs: $(cat "$work/packs")"
[ "$(jq -r '.career1_v6[0]' "$src/data/zones_level_ids_bundled.json")" = forest_first_tracks ] ||
  fail "zone 1 does not open with forest_first_tracks"

# The challenges: 238, each id once, every kind but scrubs (no control gives them) and lean times,
# none of the place-named terms.
"$challenges" list "$src/data/Career" >"$work/list" || fail "glimra-challenges list"
[ "$(wc -l <"$work/list")" = 238 ] || fail "$(wc -l <"$work/list") challenges, not 238"
[ "$(cut -f1 "$work/list" | sort -u | wc -l)" = 238 ] || fail "a challenge id twice"
[ "$(head -1 "$work/list" | cut -f1)" = 1_1_1 ] && [ "$(tail -1 "$work/list" | cut -f1)" = 6_24_2 ] ||
  fail "ids run $(head -1 "$work/list" | cut -f1) .. $(tail -1 "$work/list" | cut -f1)"
for kind in Bounds Lap And Chain MultipleAnd Repeat Flip MultiFlip FlipsInARow AirDuration JumpWithRamp \
  FinishByTime AvoidCrash AvoidGround AvoidMaterial WheelieDuration WhipDuration \
  UpsideDownDuration WaterDuration WaterSubmerge Whip WhipsInARow WhipOverTheFinishLine; do
  grep -q "	$kind	" "$work/list" || grep -q "\"kind\": \"$kind\"" "$src/data/Career/CareerChallenges.json" ||
    fail "no $kind challenge"
done
grep -qE "	Scrub|	ScrubsInARow|	ScrubDuration|	ScrubOverTheFinishLine" "$work/list" && fail "a scrub challenge ships"
grep -q "	RiderLeanDuration	" "$work/list" && fail "a lean-time challenge ships"
for place in AirtimeGoblin AvoidPowderFurHat BackflipDevilsGarden BackflipDropStation BackflipProud; do
  grep -q "CareerChallenges/$place\"" "$src/data/Career/CareerChallenges.json" && fail "$place is used"
done
echo ok

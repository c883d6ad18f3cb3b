#!/usr/bin/env bash
# glimra-ghostgen on a one-level copy of the built-in levels: recording forest_first_tracks again
# gives the shipped data file byte for byte, and --check passes; a level without its ghosts fails
# --check by name.
#   ghostgen.sh GHOSTGEN GLIMRA LEVELGEN SOURCE_DIR WORKDIR
set -euo pipefail
ghostgen=$1 glimra=$2 levelgen=$3 source=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"

copy() {
  local dir=$1
  shift
  mkdir -p "$dir"
  cp -r "$source/data/." "$dir/"
  rm -rf "$dir/Levels" && mkdir -p "$dir/Levels/src" "$dir/Levels/Meta" "$dir/Levels/Data"
  cp "$source/data/Levels/src/ghosts.json" "$source/data/Levels/levels.json" "$dir/Levels/src/"
  mv "$dir/Levels/src/levels.json" "$dir/Levels/levels.json"
  local list=""
  for id in "$@"; do
    cp "$source/data/Levels/src/$id.json" "$dir/Levels/src/"
    cp "$source/data/Levels/Meta/$id.meta.glmx" "$dir/Levels/Meta/"
    cp "$source/data/Levels/Data/$id.data.glmx" "$dir/Levels/Data/"
    list="$list${list:+, }\"$id\""
  done
  echo "{ \"levels\": [ $list ] }" >"$dir/Levels/src/index.json"
}

copy "$work/one" forest_first_tracks
"$ghostgen" --glimra "$glimra" "$work/one/Levels" >"$work/gen.out" 2>&1 || fail "ghostgen: $(cat "$work/gen.out")"
[ "$(grep -c 'ghost [1-6]: tier' "$work/gen.out")" -eq 6 ] || fail "ghostgen: $(cat "$work/gen.out")"
cmp -s "$work/one/Levels/Data/forest_first_tracks.data.glmx" "$source/data/Levels/Data/forest_first_tracks.data.glmx" ||
  fail "a fresh recording differs from the shipped level"
"$ghostgen" --check "$work/one/Levels" >"$work/check.out" 2>&1 || fail "--check: $(cat "$work/check.out")"
grep -q '^forest_first_tracks: 6 finishing ghosts' "$work/check.out" || fail "--check: $(cat "$work/check.out")"
echo "ok: the recording is byte-identical and passes --check"

# glimra-levelgen drops the ghosts of a level whose track changed.
copy "$work/bare" forest_first_tracks
sed -i '0,/"y": [0-9]/s/"y": \([0-9]\)/"y": 1\1/' "$work/bare/Levels/src/forest_first_tracks.json"
"$levelgen" "$work/bare/Levels" >"$work/levelgen.out" 2>&1 || fail "levelgen: $(cat "$work/levelgen.out")"
grep -qF "forest_first_tracks: the track changed, its 6 ghosts are dropped" "$work/levelgen.out" ||
  fail "levelgen: $(cat "$work/levelgen.out")"
set +e
"$ghostgen" --check "$work/bare/Levels" >"$work/bare.out" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "--check passed a level without its ghosts: $(cat "$work/bare.out")"
grep -q '^forest_first_tracks: 0 ghosts, 0 finishing' "$work/bare.out" || fail "--check: $(cat "$work/bare.out")"
echo "ok: a level without its ghosts fails --check"

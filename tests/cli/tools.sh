#!/usr/bin/env bash
# The developer tools as a new user tries them: glimra-dump tells level files, metas and
# replays apart, refuses a folder and any other file with a clear line and a non-zero exit;
# glimra-levelgen answers --help and regenerates the shipped levels with their ghosts.
#   tools.sh GLIMRA_DUMP GLIMRA_LEVELGEN SOURCE_DIR WORKDIR
set -euo pipefail
dump=$1 levelgen=$2 source=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"
fixtures="$source/tests/fixtures/level"
printf 'not a game file\n' >"$work/notes.txt"
printf '\x05\x00\xff\x10{"magicNumber":1}\x00\x01' >"$work/noise.bin"

# dumped NAME EXPECTED_RC TEXT FILE...: TEXT in the output (both streams).
dumped() {
  local name=$1 expected=$2 text=$3
  shift 3
  set +e
  "$dump" "$@" >"$work/$name.out" 2>&1
  local rc=$?
  set -e
  [ "$rc" -eq "$expected" ] || fail "$name: exit $rc, expected $expected: $(cat "$work/$name.out")"
  grep -qF -- "$text" "$work/$name.out" || fail "$name: no \"$text\" in: $(cat "$work/$name.out")"
  echo "ok: $name"
}

dumped level 0 "two_laps.data.glmx: level data file" "$fixtures/two_laps.data.glmx"
dumped meta 0 "forest_loop.meta.glmx: level meta" "$source/data/Levels/Meta/forest_loop.meta.glmx"
dumped replay 0 "ghost.replay: replay" "$fixtures/ghost.replay"
dumped folder 1 "$fixtures: a folder, not a file" "$fixtures"
dumped text_file 1 "$work/notes.txt: not a level, meta or replay file" "$work/notes.txt"
dumped noise 1 "$work/noise.bin: not a level, meta or replay file" "$work/noise.bin"
dumped level_list 1 "levels.json: not a level, meta or replay file" "$source/data/Levels/levels.json"
# A refused file does not stop the others.
dumped mixed 1 "ghost.replay: replay" "$work/notes.txt" "$fixtures/ghost.replay"
if grep -qE ": replay|Failed to deserialize" "$work/text_file.out" "$work/noise.out"; then
  fail "an unknown file was read as a replay"
fi

"$levelgen" --help >"$work/levelgen.out" 2>&1 || fail "glimra-levelgen --help: exit $?"
grep -q "LEVELS_DIR" "$work/levelgen.out" || fail "glimra-levelgen --help: $(cat "$work/levelgen.out")"
set +e
"$levelgen" >/dev/null 2>&1
rc=$?
set -e
[ "$rc" -ne 0 ] || fail "glimra-levelgen without a folder exits 0"
echo "ok: levelgen help"

# Regenerating the shipped levels keeps their ghosts: the files stay byte for byte the same.
mkdir -p "$work/copy"
cp -r "$source/data/Levels" "$source/data/Props" "$work/copy/"
"$levelgen" "$work/copy/Levels" >"$work/levelgen_run.out" 2>&1 || fail "glimra-levelgen: $(cat "$work/levelgen_run.out")"
diff -r "$source/data/Levels" "$work/copy/Levels" >"$work/levelgen_diff.out" 2>&1 ||
  fail "glimra-levelgen changed the shipped levels: $(head -c 2000 "$work/levelgen_diff.out")"
echo "ok: levelgen keeps the ghosts"

# A level whose track changed drops its ghosts (they were raced on the old one) and says so.
sed -i 's/{ "x": 110, "y": 9, "material": "Packed" }/{ "x": 110, "y": 10, "material": "Packed" }/' \
  "$work/copy/Levels/src/forest_loop.json"
"$levelgen" "$work/copy/Levels" >"$work/levelgen_changed.out" 2>&1 ||
  fail "glimra-levelgen on a changed track: $(cat "$work/levelgen_changed.out")"
grep -qF "forest_loop: the track changed, its 6 ghosts are dropped" "$work/levelgen_changed.out" ||
  fail "glimra-levelgen did not say the changed track's ghosts were dropped: $(cat "$work/levelgen_changed.out")"
cmp -s "$source/data/Levels/Data/forest_loop.data.glmx" "$work/copy/Levels/Data/forest_loop.data.glmx" &&
  fail "glimra-levelgen left the changed level's file as it was"
cmp -s "$source/data/Levels/Data/norway_fjord.data.glmx" "$work/copy/Levels/Data/norway_fjord.data.glmx" ||
  fail "glimra-levelgen changed an unchanged level's file"
echo "ok: levelgen drops a changed track's ghosts"

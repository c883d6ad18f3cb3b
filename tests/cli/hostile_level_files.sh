#!/usr/bin/env bash
# Level files made to exhaust the game: a track point moved far along x (out of order) and a
# meta nested a million deep, over a copy of the shipped content. The game refuses them at once,
# in bounded memory, naming the file; the dump tool and the server's --publish-level refuse the
# level file too; the untouched copy still runs under the same memory cap.
#   hostile_level_files.sh GLIMRA GLIMRA_DUMP GLIMRA_SERVER CONTENT_DIR FIXTURES_DIR WORKDIR
set -euo pipefail
glimra=$1 dump=$2 server=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"
far=$fixtures/level/far_point.data.glmx

# level_run NAME EXPECTED_RC CONTENT TEXT: the level run of the checks, under a 6 GB address cap;
# the refused runs end within 5 s.
level_run() {
  local name=$1 expected=$2 c=$3 text=$4 err="$work/$1.err"
  local start end
  start=$(date +%s%N)
  run_exits "$name" "$expected" prlimit --as=6000000000 "$glimra" --headless --frames 30 --content-dir "$c" \
    --data-dir "$work/$name-data" --dev-level norway_fjord
  end=$(date +%s%N)
  [ -z "$text" ] || grep -qF -- "$text" "$err" || fail "$name: the log does not name $text: $(tail -n 20 "$err")"
  if [ "$expected" -ne 0 ]; then
    [ $(((end - start) / 1000000)) -le 5000 ] || fail "$name: took $(((end - start) / 1000000)) ms"
  fi
  echo "ok: $name ($(((end - start) / 1000000)) ms)"
}

cp -r "$content" "$work/untouched"
level_run untouched 0 "$work/untouched" ""

cp -r "$content" "$work/far"
cp "$far" "$work/far/Levels/Data/norway_fjord.data.glmx"
level_run far_point 1 "$work/far" "$work/far/Levels/Data/norway_fjord.data.glmx"
grep -qF "out of order" "$work/far_point.err" || fail "far_point: the reason is not given: $(tail -n 20 "$work/far_point.err")"

cp -r "$content" "$work/deep"
python3 -c "import sys; sys.stdout.write('[' * 1000000 + ']' * 1000000)" >"$work/deep/Levels/Meta/norway_fjord.meta.glmx"
level_run deep_meta 1 "$work/deep" "$work/deep/Levels/Meta/norway_fjord.meta.glmx"

set +e
"$dump" "$far" >"$work/dump.out" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "glimra-dump on far_point.data.glmx: exit $rc: $(cat "$work/dump.out")"
echo "ok: dump refuses"

echo '{"id": "far_point", "name": "Far point"}' >"$work/M.json"
set +e
"$server" --db "$work/X.sqlite" --publish-level "$work/M.json" "$far" >"$work/publish.out" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "--publish-level far_point.data.glmx: exit $rc: $(cat "$work/publish.out")"
grep -qF "out of order" "$work/publish.out" || fail "--publish-level: no reason: $(cat "$work/publish.out")"
# The same meta with the fixture it was made from is stored.
"$server" --db "$work/X.sqlite" --publish-level "$work/M.json" "$fixtures/level/two_laps.data.glmx" >"$work/publish.out" 2>&1 ||
  fail "--publish-level two_laps.data.glmx: $(cat "$work/publish.out")"
echo "ok: publish refuses"

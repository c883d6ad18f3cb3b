#!/usr/bin/env bash
# glimra-trackedit over the editor fixtures: a cut of 20 … 30 leaves a 50 lap with corner points at
# 19.8 and 20.2 whose handles point into the cut, undo gives the input's points back, redo the
# cut's; a cut that would leave less than 30 is refused and the file stays as it was; balancing
# the basin's water floods it from the bank at 20 to where the ground is back at the bank's
# height; two control points 0.05 apart are found as duplicates. The fixtures are what their
# generator writes; bad input is refused with a reason.
#   trackedit.sh GLIMRA_TRACKEDIT FIXTURES_GENERATOR FIXTURES_DIR WORK_DIR
set -u
tool=$1 gen=$2 fix=$3 work=$4
out=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$gen" "$out/gen" || fail "the fixture generator failed"
for f in lap basin twins; do
  cmp -s "$out/gen/$f.data.glmx" "$fix/$f.data.glmx" || fail "$f.data.glmx is not what the generator writes"
done

apply() { "$tool" apply "$fix/$1" "$fix/ops/$2.json" "$out/$2.glmx" >"$out/$2.out" 2>"$out/$2.err" || fail "apply $2: $(cat "$out/$2.err")"; }
points() { "$tool" points "$1" || fail "points $1"; }

apply lap.data.glmx cut
points "$out/cut.glmx" >"$out/cut.txt"
grep -qx "lap 50 laps 1" "$out/cut.txt" || fail "cut: $(tail -1 "$out/cut.txt")"
head -1 "$out/cut.txt" | grep -q "^0 0 " || fail "cut: the first point is $(head -1 "$out/cut.txt")"
# The corner left of the cut has a 0.1 right handle pointing right, the one right of it a 0.1 left
# handle pointing left.
awk '$1 == "19.8" && $6 > 0 && (($6^2 + $7^2)^0.5 - 0.1)^2 < 1e-6 { l = 1 }
     $1 == "20.2" && $4 < 0 && (($4^2 + $5^2)^0.5 - 0.1)^2 < 1e-6 { r = 1 }
     END { exit !(l && r) }' "$out/cut.txt" || fail "cut: no corners at 19.8 and 20.2: $(cat "$out/cut.txt")"

apply lap.data.glmx cut_undo
diff <(points "$fix/lap.data.glmx") <(points "$out/cut_undo.glmx") >/dev/null || fail "undo did not give the input's points back"
apply lap.data.glmx cut_undo_redo
diff "$out/cut.txt" <(points "$out/cut_undo_redo.glmx") >/dev/null || fail "redo did not give the cut's points"

apply lap.data.glmx cut_too_long
grep -qx "refused HUD/Editor/TrackTooShortTitle" "$out/cut_too_long.out" || fail "a cut of 31 was not refused: $(cat "$out/cut_too_long.out")"
cmp -s "$fix/lap.data.glmx" "$out/cut_too_long.glmx" || fail "a refused cut changed the file"

apply basin.data.glmx water
points "$out/water.glmx" >"$out/water.txt"
# Water from 20 up to a split point between 30 and 40 at the bank's height (0, within one grid
# step's rise), Packed from there on.
awk 'BEGIN { state = 0 }
     $1 == "lap" { next }
     state == 0 && $3 == "Water" { if ($1 != "20") exit 1; state = 1; next }
     state == 1 && $3 == "Water" { next }
     state == 1 { if ($1 <= 30 || $1 >= 40 || $2 < 0 || $2 > 0.3) exit 1; state = 2; next }
     state == 2 && $3 == "Water" { exit 1 }
     END { exit state != 2 }' "$out/water.txt" || fail "water: $(cat "$out/water.txt")"

# The developer drawing's duplicate finder: two points 0.05 apart share a sample, the lap's none.
[ "$("$tool" duplicates "$fix/twins.data.glmx")" = "duplicates yes" ] || fail "twins: no duplicates found"
[ "$("$tool" duplicates "$fix/lap.data.glmx")" = "duplicates no" ] || fail "lap: duplicates found"

# Refused input: an unknown op and a file that is no level, with the output left unwritten.
echo '[{"op": "explode"}]' >"$out/bad.json"
"$tool" apply "$fix/lap.data.glmx" "$out/bad.json" "$out/bad.glmx" 2>"$out/bad.err"
[ $? = 1 ] && grep -q 'unknown op "explode"' "$out/bad.err" && [ ! -e "$out/bad.glmx" ] || fail "an unknown op: $(cat "$out/bad.err")"
printf 'nope' >"$out/nolevel.glmx"
"$tool" points "$out/nolevel.glmx" >/dev/null 2>"$out/nolevel.err" && fail "a file that is no level was read"
[ -s "$out/nolevel.err" ] || fail "no reason was given for a file that is no level"
echo "trackedit: all checks passed"

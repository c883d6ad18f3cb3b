#!/usr/bin/env bash
# --dev-ride as a developer meets it: full throttle finishes forest_first_tracks with its time
# and exit 0, the same bytes twice; a script that brakes after two seconds never finishes and
# exits 1 with the distance; a malformed script is refused naming its line; the back-flip script
# on forest_ramp_park finishes and leaves the flip in the missions log.
#   glimra_dev_ride.sh GLIMRA CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 content=$2 work=$3
source "$(dirname "$0")/common.sh"
fresh "$work"

ride() {
  local name=$1
  shift
  set +e
  "$glimra" --headless --content-dir "$content" --data-dir "$work/$name-data" --mission-log "$work/$name-data/missions-log.jsonl" "$@" >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  set -e
}

ride hold1 --dev-level forest_first_tracks --dev-ride hold
[ "$rc" -eq 0 ] || fail "hold: exit $rc: $(cat "$work/hold1.err")"
grep -qE '^finish-time forest_first_tracks [0-9]+\.[0-9]{6}$' "$work/hold1.out" || fail "hold: $(cat "$work/hold1.out")"
ride hold2 --dev-level forest_first_tracks --dev-ride hold
cmp -s "$work/hold1.out" "$work/hold2.out" || fail "two rides differ: $(cat "$work/hold1.out") / $(cat "$work/hold2.out")"
echo "ok: hold finishes, the same twice: $(cat "$work/hold1.out")"

printf '# throttle, then brake\n0 1 0 0 0\n2 0 1 0 0\n' >"$work/brake.txt"
ride brake --dev-level forest_first_tracks --dev-ride "$work/brake.txt"
[ "$rc" -eq 1 ] || fail "brake: exit $rc, expected 1"
grep -qE '^not-finished forest_first_tracks distance [0-9.]+$' "$work/brake.out" || fail "brake: $(cat "$work/brake.out")"
echo "ok: braking never finishes: $(cat "$work/brake.out")"

printf '0 1 0 0 0\n1 1 0 2 0\n' >"$work/bad.txt"
ride bad --dev-level forest_first_tracks --dev-ride "$work/bad.txt"
[ "$rc" -eq 1 ] || fail "bad script: exit $rc, expected 1"
grep -qF "line 2: expected" "$work/bad.err" || fail "bad script: $(cat "$work/bad.err")"
[ ! -s "$work/bad.out" ] || fail "bad script printed a result"
echo "ok: a bad script is refused"

ride unknown --dev-level no_such_level --dev-ride hold
[ "$rc" -eq 1 ] || fail "unknown level: exit $rc, expected 1"
grep -qF "Developer ride 'no_such_level': The level 'no_such_level' could not be loaded" "$work/unknown.err" ||
  fail "unknown level: $(cat "$work/unknown.err")"
echo "ok: a level that will not load ends the ride"

ride backflip --dev-level forest_ramp_park --dev-ride "$(dirname "$0")/../fixtures/rides/backflip.txt"
[ "$rc" -eq 0 ] || fail "backflip: exit $rc: $(tail -3 "$work/backflip.err")"
grep -qF '"call":"OnBackflipCompleted","trackId":"forest_ramp_park"' "$work/backflip-data/missions-log.jsonl" ||
  fail "backflip: no OnBackflipCompleted line in missions-log.jsonl"
echo "ok: the back flip is logged: $(cat "$work/backflip.out")"

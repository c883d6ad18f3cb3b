#!/usr/bin/env bash
# --dev-ai as a developer meets it: computer riders race from an open gate and print one line
# each, the same bytes twice; a network rider with the shipped genome finishes
# forest_first_tracks and sweden_ice_run; a rider count out of range and an unknown kind are refused.
#   glimra_dev_ai.sh GLIMRA CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 content=$2 work=$3
source "$(dirname "$0")/common.sh"
fresh "$work"

race() {
  local name=$1
  shift
  set +e
  "$glimra" --headless --content-dir "$content" --data-dir "$work/$name-data" "$@" >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  set -e
}

race fuzzy1 --dev-level forest_first_tracks --dev-ai 3
[ "$rc" -eq 0 ] || fail "fuzzy: exit $rc: $(tail -3 "$work/fuzzy1.err")"
[ "$(wc -l <"$work/fuzzy1.out")" -eq 3 ] || fail "fuzzy: expected 3 lines: $(cat "$work/fuzzy1.out")"
for n in 1 2 3; do
  grep -qE "^rider $n (finish-time|distance) [0-9]+\.[0-9]{6}$" "$work/fuzzy1.out" || fail "fuzzy: rider $n: $(cat "$work/fuzzy1.out")"
done
race fuzzy2 --dev-level forest_first_tracks --dev-ai 3
cmp -s "$work/fuzzy1.out" "$work/fuzzy2.out" || fail "two races differ: $(cat "$work/fuzzy1.out") / $(cat "$work/fuzzy2.out")"
echo "ok: fuzzy riders race, the same twice: $(head -1 "$work/fuzzy1.out")"

# A network rider that crashes is never respawned, so a finish is a ride without a crash.
for level in forest_first_tracks sweden_ice_run; do
  race "neural-$level" --dev-level "$level" --dev-ai 1 --dev-ai-kind neural
  [ "$rc" -eq 0 ] || fail "neural $level: exit $rc: $(tail -3 "$work/neural-$level.err")"
  grep -qE '^rider 1 finish-time [0-9]+\.[0-9]{6}$' "$work/neural-$level.out" ||
    fail "neural $level: $(cat "$work/neural-$level.out")"
  echo "ok: the shipped genome finishes $level: $(cat "$work/neural-$level.out")"
done

for bad in "--dev-ai 9" "--dev-ai 0" "--dev-ai 2 --dev-ai-kind clever"; do
  # shellcheck disable=SC2086
  race refused --dev-level forest_first_tracks $bad
  [ "$rc" -ne 0 ] || fail "$bad: accepted"
  [ ! -s "$work/refused.out" ] || ! grep -q '^rider' "$work/refused.out" || fail "$bad: raced"
done
race noLevel --dev-ai 2
[ "$rc" -ne 0 ] || fail "--dev-ai without --dev-level accepted"
echo "ok: bad counts, kinds and a missing level are refused"

#!/usr/bin/env bash
# glimra-events over event documents: the prize of each rank of the five-line prize table
# (positions before percentiles, percentiles in single precision), the whole table in display
# order, the list order of events at a given time, and the refusals.
#   glimra_events_tool.sh GLIMRA_EVENTS SOURCE_DIR WORKDIR
set -euo pipefail
tool=$1 source=$2 work=$3
source "$source/tests/cli/common.sh"
fresh "$work"
prizes="$source/tests/fixtures/events/prizes.json"

while read -r rank expected; do
  out=$("$tool" prize "$prizes" "$rank" 200) || fail "prize $rank exited $?"
  [ "$out" = "$expected" ] || fail "rank $rank of 200: '$out', not '$expected'"
done <<'CASES'
1 prize position 1-1 soft=1000&a
7 prize position 2-10 soft=500
11 prize percentage 1-10 soft=100
30 prize percentage 11-50 soft=50
150 prize none
201 prize none
0 prize none
CASES
out=$("$tool" prize "$prizes" 1 1)
[ "$out" = "prize position 1-1 soft=1000&a" ] || fail "1 of 1: $out"

"$tool" prizes "$prizes" >"$work/all.out"
printf '%s\n' "prize position 1-1 soft=1000&a" "prize position 2-10 soft=500" "prize percentage 1-10 soft=100" \
  "prize percentage 11-50 soft=50" | diff - "$work/all.out" || fail "the display order"
# A prize text that is no list of lines: no prizes, the rest of the event read.
jq '.prizes = "{\"rewardType\":\"softCurrency\"}"' "$prizes" >"$work/object.json"
"$tool" prizes "$work/object.json" >"$work/object.out" 2>"$work/object.err"
grep -qxF "prizes none" "$work/object.out" || fail "an object as prizes: $(cat "$work/object.out")"

# At T: b and a running (b ends first), c ended yesterday, d starting tomorrow.
day=86400000 t=1780000000000
doc() { jq --argjson id "$1" --argjson s "$2" --argjson e "$3" '.id = $id | .startDate = $s | .endDate = $e' \
  "$source/tests/fixtures/modes/jam.json" >"$work/$1.json"; }
doc 1 $((t - day)) $((t + 2 * day))
doc 2 $((t - day)) $((t + day))
doc 3 $((t - 3 * day)) $((t - day))
doc 4 $((t + day)) $((t + 3 * day))
out=$("$tool" order "$work/1.json" "$work/3.json" "$work/4.json" "$work/2.json" --now "$t")
[ "$out" = "order 2,1,3,4" ] || fail "the list order: $out"
out=$("$tool" order "$work/4.json" "$work/1.json" --now 2026-05-28T20:26:40Z)
[ "$out" = "order 1,4" ] || fail "the order at a written time: $out"

# Refusals: no event document (exit 1), a rank that is no number and a bad time (exit 2).
printf 'not json' >"$work/bad.json"
rc=0; "$tool" prize "$work/bad.json" 1 10 2>"$work/bad.err" || rc=$?
[ "$rc" = 1 ] && grep -q "no event document" "$work/bad.err" || fail "bad document: rc $rc $(cat "$work/bad.err")"
rc=0; "$tool" prize "$prizes" first 10 2>/dev/null || rc=$?
[ "$rc" = 2 ] || fail "a rank that is no number: rc $rc"
rc=0; "$tool" order "$prizes" --now yesterday 2>/dev/null || rc=$?
[ "$rc" = 2 ] || fail "a bad --now: rc $rc"
echo "ok: glimra-events"

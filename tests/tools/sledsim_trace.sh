#!/usr/bin/env bash
# glimra-sledsim prints a header, one CSV line per fixed step and the state hash; the same ride
# gives the same hash; bad input is refused with exit code 2 and a message.
set -u
sim="$1"
ride="$2"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$sim" --level flat --input "$ride" --seconds 2 --attributes 0.5,0.5,0.5,0.5,0.5) || fail "ride exited $?"
lines=$(printf '%s\n' "$out" | wc -l)
[ "$lines" -eq 122 ] || fail "expected header, 120 steps and the hash, got $lines lines"
[ "$(printf '%s\n' "$out" | head -1)" = "step,x,y,angle,speed,airborne,ski,band,broken" ] || fail "header"
printf '%s\n' "$out" | sed -n 2,121p | grep -Evq '^[0-9]+(,-?[0-9]+\.[0-9]+){4},[01],[01],[01],[01]$' && fail "a step line is malformed"
hash=$(printf '%s\n' "$out" | tail -1)
printf '%s\n' "$hash" | grep -Eq '^state-hash 0x[0-9a-f]{16}$' || fail "hash line: $hash"
again=$("$sim" --level flat --input "$ride" --seconds 2 --attributes 0.5,0.5,0.5,0.5,0.5 | tail -1)
[ "$again" = "$hash" ] || fail "the same ride gave $again after $hash"

for bad in "--attributes 1,2" "--level no_such_level" "--input /nonexistent/ride.txt" "--seconds -1"; do
  # shellcheck disable=SC2086
  err=$("$sim" $bad --seconds 1 2>&1 >/dev/null); rc=$?
  [ "$rc" -ne 0 ] || fail "$bad was accepted"
  [ -n "$err" ] || fail "$bad gave no message"
done
echo "PASS"

#!/usr/bin/env bash
# glimra-userdata equip fits sled parts of one tier as the garage does: the parts are owned, the
# tier's other slots get its common parts, the tier's sled becomes the current one and a career
# race rides it (faster than the start sled on a zone-2 track); a later call keeps the parts
# fitted before. An unknown part or parts of two tiers change nothing and exit 2.
#   userdata_equip.sh GLIMRA USERDATA CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 content=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
mkdir -p "$D"

out=$("$userdata" equip "$D" engine_t2_rare --content-dir "$content")
[ "$(head -1 <<<"$out")" = "sled tier 2" ] || fail "first line: $out"
grep -qx "part Engine engine_t2_rare" <<<"$out" || fail "engine: $out"
grep -qx "part Track track_t2_common" <<<"$out" || fail "a common track: $out"
[ "$(grep -c '^part ' <<<"$out")" = 7 ] || fail "seven slots: $out"

out=$("$userdata" equip "$D" track_t2_rare --content-dir "$content")
grep -qx "part Engine engine_t2_rare" <<<"$out" || fail "the earlier engine went: $out"
grep -qx "part Track track_t2_rare" <<<"$out" || fail "track: $out"

dump=$("$userdata" dump "$D")
grep '^Equipment+Data ' <<<"$dump" | grep -q '"bikeTier":2' || fail "tier: $dump"
parts=$(grep '^WalletSnowmobileParts+Data ' <<<"$dump")
for id in engine_t2_rare track_t2_rare track_t2_common bar_t2_common; do
  grep -q "\"$id\":{\"earned\":1" <<<"$parts" || fail "$id not owned: $parts"
done

# Refusals leave the folder as it was.
before=$("$userdata" dump "$D" | grep -E '^(Equipment|WalletSnowmobileParts)\+Data ' | sed 's/savedTime=[0-9]* //')
for args in "no_such_part" "engine_t1_rare engine_t3_rare"; do
  set +e
  # shellcheck disable=SC2086
  "$userdata" equip "$D" $args --content-dir "$content" >"$work/refused.out" 2>&1
  rc=$?
  set -e
  [ "$rc" = 2 ] || fail "equip $args: exit $rc: $(cat "$work/refused.out")"
done
grep -q "no sled part" <(
  "$userdata" equip "$D" no_such_part --content-dir "$content" 2>&1 || true
) || fail "no message for an unknown part"
after=$("$userdata" dump "$D" | grep -E '^(Equipment|WalletSnowmobileParts)\+Data ' | sed 's/savedTime=[0-9]* //')
[ "$before" = "$after" ] || fail "a refused equip changed the folder"

# The career race rides the fitted sled.
time_of() {
  "$glimra" --headless --content-dir "$content" --data-dir "$1" --dev-mode career 2 1 --input hold 2>"$1.err" |
    awk '$1 == "place" { print $6 }'
}
mkdir -p "$work/start"
fitted=$(time_of "$D")
start=$(time_of "$work/start")
[ -n "$fitted" ] && [ -n "$start" ] || fail "races: $(tail -3 "$D.err" "$work/start.err")"
awk -v a="$fitted" -v b="$start" 'BEGIN { exit !(a + 0.5 < b) }' || fail "fitted $fitted s, start sled $start s"
echo "ok: the fitted tier-2 sled finishes in $fitted s, the start sled in $start s"

#!/usr/bin/env bash
# The track challenges in the career's developer race (--dev-mode career Z T --print-challenges):
# each fixture K.txt names a shipped challenge ("# challenge ID zone Z track T") and holds a ride
# that completes it; a second race shows it completed from the saved list and saves nothing new.
# Its K-crash.txt variant (a crash just after the counted trick) leaves it open or failed.
# Full throttle alone completes no flip or one-jump air-time challenge of zone 1 (Preload Pits
# aside, where it cannot finish), and the whip key held over one jump makes one whip.
# --challenge-areas draws a bounds challenge's stretch.
# A fixture's optional second line "# equip PART ..." fits those sled parts (glimra-userdata
# equip) before its races: the sled a player has bought by then.
#   challenges.sh GLIMRA CHALLENGES_TOOL CONTENT_DIR FIXTURE_DIR WORKDIR USERDATA
set -euo pipefail
glimra=$1 tool=$2 content=$3 fixtures=$4 work=$5 userdata=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

# skip_lessons DATA: a returning player's folder; the first tracks' lessons would stop the rides.
skip_lessons() { "$userdata" onboarding "$1" skip >"$1.onboarding" 2>&1 || fail "onboarding skip: $(cat "$1.onboarding")"; }

# equip DATA FIXTURE: the fixture's sled, when it names one.
equip() {
  local parts
  parts=$(sed -n '2s/^# equip //p' "$2")
  [ -z "$parts" ] && return 0
  # shellcheck disable=SC2086
  "$userdata" equip "$1" $parts --content-dir "$content" >"$1.equip" 2>&1 || fail "equip $parts: $(cat "$1.equip")"
}

# race DATA ZONE TRACK INPUT: the end screen's lines.
race() {
  "$glimra" --headless --content-dir "$content" --data-dir "$1" --dev-mode career "$2" "$3" --input "$4" \
    --print-challenges 2>"$1.err" || fail "career $2 $3 with $4: $(tail -3 "$1.err")"
}

for file in "$fixtures"/*.txt; do
  kind=$(basename "$file" .txt)
  case "$kind" in whip | *-crash) continue ;; esac
  read -r _ _ id _ zone _ track _ <"$file"
  track=${track%:}
  data="$work/$kind"
  mkdir -p "$data"
  skip_lessons "$data"
  equip "$data" "$file"
  out=$(race "$data" "$zone" "$track" "$file")
  grep -qxF "challenge $id completed $(grep "^challenge $id " <<<"$out" | cut -d' ' -f4-)" <<<"$out" ||
    fail "$kind: $id not completed: $out"
  grep -qE "^saved( .*)? $id( |\$)" <<<"$out" || fail "$kind: $id not saved: $out"
  jq -e --arg id "$id" '.savedValue | fromjson | .completedTrackChallenges | index($id)' \
    "$data/not-logged-in/Data/Unencrypted-Missions+Data.glmx" >/dev/null || fail "$kind: $id not in the Missions section"
  again=$(race "$data" "$zone" "$track" "$file")
  grep -q "^challenge $id completed " <<<"$again" || fail "$kind: $id not completed from the saved list: $again"
  grep -qx "saved" <<<"$again" || fail "$kind: the second race saved again: $again"
  echo "ok: $kind completes and saves $id"
done

for file in "$fixtures"/*-crash.txt; do
  kind=$(basename "$file" .txt)
  read -r _ _ id _ zone _ track _ <"$file"
  track=${track%:}
  data="$work/$kind"
  mkdir -p "$data"
  skip_lessons "$data"
  equip "$data" "$file"
  out=$(race "$data" "$zone" "$track" "$file")
  grep -qE "^challenge $id (open|failed) " <<<"$out" || fail "$kind: $id not open or failed: $out"
  if grep -qE "^saved( .*)? $id( |\$)" <<<"$out"; then fail "$kind: $id saved: $out"; fi
  echo "ok: $kind leaves $id $(grep "^challenge $id " <<<"$out" | cut -d' ' -f3)"
done

# Full throttle on every zone-1 track: no flip or air-time challenge completes.
zone1=$("$tool" list "$content/Career" | awk -F'\t' '$1 ~ /^1_/')
guarded=$(awk -F'\t' '$2 ~ /^(Flip|MultiFlip|FlipsInARow|Chain|And|Lap|AirDuration|UpsideDownDuration)$/ {print $1}' <<<"$zone1")
guarded=$(grep -v '^1_2_' <<<"$guarded")
# Every zone-1 track is raced: the start sled finishes each at full throttle, so a newcomer is
# never stuck; but for Preload Pits (track 2), whose first pit holds a sled on throttle alone until
# it jumps (its lesson), as its Lap ride above shows.
for track in $(cut -d_ -f2 <<<"$zone1" | sort -un); do
  [ "$track" = 2 ] && continue
  data="$work/hold-$track"
  mkdir -p "$data"
  skip_lessons "$data"
  out=$(race "$data" 1 "$track" hold) || fail "full throttle does not finish track $track: $out"
  for id in $(grep "^1_${track}_" <<<"$guarded"); do
    if grep -q "^challenge $id completed" <<<"$out"; then fail "hold on track $track completes $id: $out"; fi
  done
done
echo "ok: holding the throttle completes none of: $(tr '\n' ' ' <<<"$guarded")"

# --challenge-areas draws the water stretch of "Backflip over the water" (1_4_2) as one box; the
# race without it (WhipOverTheFinishLine above, the same track) draws none.
"$glimra" --headless --content-dir "$content" --data-dir "$work/areas" --dev-mode career 1 4 --input hold \
  --challenge-areas >/dev/null 2>"$work/areas.err" || fail "areas: $(tail -3 "$work/areas.err")"
area=$(grep -o 'Challenge area TrackChallenge_1_4_2_Area from [0-9.-]* to [0-9.-]*$' "$work/areas.err" || true)
[ "$(grep -c 'Challenge area ' "$work/areas.err")" = 1 ] && [ -n "$area" ] ||
  fail "areas: $(grep 'Challenge area' "$work/areas.err")"
awk '{exit !($5 < $7)}' <<<"$area" || fail "areas: an empty box: $area"
if grep -q 'Challenge area' "$work/WhipOverTheFinishLine.err"; then fail "areas drawn without --challenge-areas"; fi
echo "ok: $area"

# The whip key held over the jump of "First Tracks": whip frames, then one whip.
log="$work/whip.jsonl"
"$glimra" --headless --content-dir "$content" --data-dir "$work/whip" --dev-race forest_first_tracks \
  --input "$fixtures/whip.txt" --mission-log "$log" >/dev/null 2>"$work/whip.err" || fail "whip: $(tail -3 "$work/whip.err")"
whips=$(grep -c '"call":"OnWhip"' "$log" || true)
completed=$(grep -c '"call":"OnWhipCompleted"' "$log" || true)
[ "$whips" -gt 10 ] && [ "$completed" = 1 ] || fail "whip: $whips whip frames and $completed whips"
last_whip=$(grep -n '"call":"OnWhip"' "$log" | tail -1 | cut -d: -f1)
done_at=$(grep -n '"call":"OnWhipCompleted"' "$log" | cut -d: -f1)
[ "$done_at" -gt "$last_whip" ] || fail "whip: completed before its last frame"
echo "ok: $whips whip frames, then one whip"

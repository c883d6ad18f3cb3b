#!/usr/bin/env bash
# The screen check over every registered menu and popup at 1280x720, the daily goals unlocked so
# that their screen shows its goal rows: on a fresh player, under a safe area, and on a returning
# player whose screens show progress. It must find no fault beyond
# the known ones still to mend (KNOWN: one "SCREEN KIND PATH" a line), and every known one must
# still be there, so the list only shrinks.
#   glimra_ui_audit.sh VARIANT GLIMRA CONTENT_DIR WORKDIR KNOWN [USERDATA RETURNING]
# VARIANT: plain, safearea or returning, all three held to one list. The returning player has
# accepted the terms, gained levels and currency with USERDATA (glimra-userdata), and holds the
# sections of the folder RETURNING, one NAME.json a section's saved value: the skill school half
# done, a few races and an achievement to claim.
set -euo pipefail
variant=$1 glimra=$2 content=$3 work=$4 known=$5
source "$(dirname "$0")/common.sh"
fresh "$work"

if [ "$variant" = returning ]; then
  userdata=$6 returning=$7
  "$glimra" --headless --content-dir "$content" --data-dir "$work/data" \
    --input "$(dirname "$0")/../fixtures/startup/accept_terms.txt" --frames 120 >"$work/first.out" 2>"$work/first.err" ||
    fail "returning: the terms were not accepted: $(tail -3 "$work/first.err")"
  "$userdata" progression "$work/data" add-xp 2500 >"$work/xp.out" || fail "returning: add-xp: $(cat "$work/xp.out")"
  "$userdata" wallet "$work/data" earn soft 4200 >/dev/null || fail "returning: no soft currency earned"
  "$userdata" wallet "$work/data" earn hard 35 >/dev/null || fail "returning: no hard currency earned"
  sections="$work/data/not-logged-in/Data"
  [ -d "$sections" ] || fail "returning: no saved sections in $sections"
  for f in "$returning"/*.json; do
    name=$(basename "$f" .json)
    { printf '\xEF\xBB\xBF'; jq -n --arg v "$(jq -c . "$f")" --argjson t "$(date +%s%3N)" \
      '{savedValue: $v, syncedTime: 0, savedTime: $t}'; } >"$sections/Unencrypted-$name+Data.glmx"
  done
  # The skill school's first visit already made: its teacher introduced the yard.
  onboarding="$sections/Unencrypted-Onboarding+Data.glmx"
  sed '1s/^\xEF\xBB\xBF//' "$onboarding" | jq '.savedValue |= (fromjson | .hasSeenDrylTutorial = true | tojson)' \
    >"$work/onboarding.json" || fail "returning: the onboarding section did not read"
  { printf '\xEF\xBB\xBF'; cat "$work/onboarding.json"; } >"$onboarding"
fi

args=(--headless --ui-audit --unlock-daily-goals --content-dir "$content" --data-dir "$work/data")
# A landscape phone's notch on the left and its home bar at the bottom.
[ "$variant" = safearea ] && args+=(--device-safe-area 88,40,0,0)
set +e
"$glimra" "${args[@]}" >"$work/faults.txt" 2>"$work/err.txt"
rc=$?
set -e
grep -q "Screen check: [1-9][0-9]* screens" "$work/err.txt" || fail "$variant: no screen was checked: $(tail -3 "$work/err.txt")"
[ "$rc" -le 1 ] || fail "$variant: exit $rc: $(tail -3 "$work/err.txt")"
{ grep '^fault ' "$work/faults.txt" || true; } | awk '{print $2, $3, $4}' | sort -u >"$work/found.txt"
{ grep -v '^#' "$known" | sed '/^$/d' || true; } | sort -u >"$work/known.txt"
new=$(comm -23 "$work/found.txt" "$work/known.txt")
gone=$(comm -13 "$work/found.txt" "$work/known.txt")
if [ -n "$new" ]; then
  grep -F -f <(printf '%s\n' "$new" | awk '{print "fault " $1 " " $2 " " $3}') "$work/faults.txt" || true
  fail "$variant: $(printf '%s\n' "$new" | wc -l) new fault(s) above"
fi
[ -z "$gone" ] || fail "$variant: mended, take these out of $(basename "$known"): $gone"
if [ "$rc" -eq 0 ]; then
  grep -q "0 faults" "$work/err.txt" || fail "$variant: exit 0 but faults printed"
fi
echo "ok: $variant, no fault beyond the $(wc -l <"$work/known.txt") known"

#!/usr/bin/env bash
# The screen check over every registered menu and popup, on a fresh player with the daily goals
# unlocked, at 1280x720 and under a safe area: it must find no fault beyond the known ones still
# to mend (KNOWN: one "SCREEN KIND PATH" a line), and every known one must still be there, so the
# list only shrinks.
#   glimra_ui_audit.sh VARIANT GLIMRA CONTENT_DIR WORKDIR KNOWN   (VARIANT: plain or safearea)
set -euo pipefail
variant=$1 glimra=$2 content=$3 work=$4 known=$5
source "$(dirname "$0")/common.sh"
fresh "$work"

# The daily goals unlocked, so that their screen shows its goal rows.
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

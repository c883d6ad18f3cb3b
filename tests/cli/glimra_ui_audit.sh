#!/usr/bin/env bash
# The screen check over every registered menu and popup, on a fresh player at 1280x720 and under
# a safe area: it must find no fault (each fault is printed as the check printed it).
#   glimra_ui_audit.sh VARIANT GLIMRA CONTENT_DIR WORKDIR   (VARIANT: plain or safearea)
set -euo pipefail
variant=$1 glimra=$2 content=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"

args=(--headless --ui-audit --content-dir "$content" --data-dir "$work/data")
# A landscape phone's notch on the left and its home bar at the bottom.
[ "$variant" = safearea ] && args+=(--device-safe-area 88,40,0,0)
set +e
"$glimra" "${args[@]}" >"$work/faults.txt" 2>"$work/err.txt"
rc=$?
set -e
faults=$(grep -c '^fault ' "$work/faults.txt" || true)
if [ "$rc" -ne 0 ] || [ "$faults" -ne 0 ]; then
  cat "$work/faults.txt"
  fail "$variant: exit $rc, $faults fault(s): $(tail -3 "$work/err.txt")"
fi
grep -q "Screen check: [1-9][0-9]* screens, 0 faults" "$work/err.txt" || fail "$variant: no screen was checked: $(tail -3 "$work/err.txt")"
echo "ok: $variant, every screen without a fault"

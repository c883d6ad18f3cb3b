#!/usr/bin/env bash
# The nation popup on a Swedish device: a player without a nation starts on Sweden and its first
# region, and continuing stores both. With a nation set and the remote restriction running from
# yesterday to tomorrow, both dropdowns are inert.
#   glimra_nation.sh GLIMRA GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
D="$work/D"
export LC_ALL=sv_SE.UTF-8
game=("$glimra" --headless --content-dir "$content" --data-dir "$D")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300

printf '%s\n' "3 print nation" "3.5 click ContinueButton" "5 print" >"$work/choose.txt"
run choose --dev-menu SelectNationPopup --input "$work/choose.txt" --frames 360
grep -qxF "nation SE region AB dropdowns on" "$work/choose.out" || fail "shown: $(grep '^nation' "$work/choose.out")"
grep -q '^menus .*| popups$' "$work/choose.out" || fail "continue kept the popup: $(grep '^menus' "$work/choose.out")"
"$userdata" dump "$D" >"$work/dump.out" 2>&1 || fail "dump: $(cat "$work/dump.out")"
profile=$(grep '^Profile ' "$work/dump.out" | cut -d' ' -f6-)
[ "$(jq -r '.nation.id' <<<"$profile")" = SE ] || fail "stored nation: $profile"
[ "$(jq -r '.region.id' <<<"$profile")" = AB ] || fail "stored region: $profile"

day() { date -u -d "$1" '+%Y-%m-%d %H:%M'; }
printf '{"settings_restrict_country_switching":true,"settings_restrict_country_switching_start_date":"%s","settings_restrict_country_switching_end_date":"%s"}\n' \
  "$(day yesterday)" "$(day tomorrow)" >"$D/remote-config.json"
printf '%s\n' "3 print nation" >"$work/frozen.txt"
run frozen --dev-menu SelectNationPopup --input "$work/frozen.txt" --frames 240
grep -qxF "nation SE region AB dropdowns off" "$work/frozen.out" || fail "restricted: $(grep '^nation' "$work/frozen.out")"
echo "ok: the nation popup on a Swedish device"

#!/usr/bin/env bash
# The nation popup on a Swedish device: a player without a nation starts on Sweden and its first
# region, and continuing stores both. With a nation set and the remote restriction running from
# yesterday to tomorrow (by the backend's clock), both dropdowns are inert.
#   glimra_nation.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
start_server "$server" "$work/S.db"
backend="${server_url%/}"
D="$work/D"
# The game reads the country from the locale's name; the shell need not know the locale.
export LC_ALL=sv_SE.UTF-8 2>/dev/null
game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300

printf '%s\n' "3 print nation" "3.5 click ContinueButton" "5 print" >"$work/choose.txt"
run choose --dev-menu SelectNationPopup --input "$work/choose.txt" --frames 360
grep -qxF "nation SE region AB dropdowns on" "$work/choose.out" || fail "shown: $(grep '^nation' "$work/choose.out")"
grep -q '^menus .*| popups$' "$work/choose.out" || fail "continue kept the popup: $(grep '^menus' "$work/choose.out")"
"$userdata" dump "$D" >"$work/dump.out" 2>&1 || fail "dump: $(cat "$work/dump.out")"
profile=$(grep '^Profile+Data ' "$work/dump.out" | cut -d' ' -f6-)
[ "$(jq -r '.nationKey' <<<"$profile")" = SE ] || fail "stored nation: $profile"
[ "$(jq -r '.regionKey' <<<"$profile")" = AB ] || fail "stored region: $profile"

day() { date -u -d "$1" '+%Y-%m-%d %H:%M'; }
printf '{"settings_restrict_country_switching":true,"settings_restrict_country_switching_start_date":"%s","settings_restrict_country_switching_end_date":"%s"}\n' \
  "$(day yesterday)" "$(day tomorrow)" >"$D/remote-config.json"
printf '%s\n' "3 print nation" >"$work/frozen.txt"
run frozen --dev-menu SelectNationPopup --input "$work/frozen.txt" --frames 240
grep -qxF "nation SE region AB dropdowns off" "$work/frozen.out" || fail "restricted: $(grep '^nation' "$work/frozen.out")"
echo "ok: the nation popup on a Swedish device"

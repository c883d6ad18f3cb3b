#!/usr/bin/env bash
# The events menu as a player reaches it: a jam running, a flash starting tomorrow and a jam
# ended yesterday published to a live glimra-server, a folder signed in as ana with career zone 1 won (as a guest, then signed in) so events unlock;
# the main menu's race button, the hub's past events card, the events tab: both events on the
# first tab, the jam centred with its panel, the flash locked, the ended jam on the past tab; the panel's button opens the jam.
# The duel tab's highlight goes while the tab is held.
# A copy of the folder without a nation is asked for one first, and the jam opens on continue.
# Then the menu's picture.
#   glimra_events_menu.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_CAREER SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 career=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "events-menu-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
tomorrow=$(( ($(date +%s) + 86400) * 1000 ))
jq --argjson t "$tomorrow" '.startDate = $t' "$fixtures/events/flash.json" >"$work/flash.json"
# An event ended yesterday: the hub's past events card shows only once one has ended.
now=$(( $(date +%s) * 1000 ))
jq --argjson n "$now" '.id = 9301 | .boardId = "past9301" | .name = "Autumn Jam" |
  .startDate = $n - 3 * 86400000 | .endDate = $n - 86400000' "$fixtures/modes/jam.json" >"$work/past.json"
for e in "$fixtures/modes/jam.json" "$work/flash.json" "$work/past.json"; do
  "$server" --db "$work/S.db" --publish-event "$e" >"$work/publish.out" 2>&1 || fail "publish: $(cat "$work/publish.out")"
done
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"
D="$work/D"
for t in 1 2 3 4 5 6 7 8 9; do
  "$career" win "$D" 1 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win $t: $(cat "$work/win.out")"
done
# Signing in takes the guest progress along.
"$userdata" sync "$D" --backend "$backend" --player ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"

cp -a "$D" "$work/N"
"$userdata" profile "$D" nation SE >"$work/profile.out" 2>&1 || fail "profile: $(cat "$work/profile.out")"
grep -qxF "nation SE region none" "$work/profile.out" || fail "profile: $(cat "$work/profile.out")"
# An unknown nation or region is refused and changes nothing.
for args in "XX" "SE NOPE"; do
  rc=0
  # shellcheck disable=SC2086
  "$userdata" profile "$work/N" nation $args >"$work/refused.out" 2>&1 || rc=$?
  [ "$rc" = 1 ] || fail "profile nation $args: rc $rc $(cat "$work/refused.out")"
done

game=("$glimra" --headless --content-dir "$content" --data-dir "$work/N" --backend "$backend")
run nationterms --input "$fixtures/startup/accept_terms.txt" --frames 300
run nation --input "$fixtures/events/nation.txt" --frames 1200
grep -q '^menus MainMenu GameModeMenu EventsMenu | popups SelectNationPopup$' "$work/nation.out" ||
  fail "no nation popup: $(grep '^menus' "$work/nation.out")"
grep -q '^menus MainMenu GameModeMenu EventsMenu EventTracksMenu' "$work/nation.out" ||
  fail "continue did not open the event: $(grep '^menus' "$work/nation.out")"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
run menu --input "$fixtures/events/menu.txt" --frames 1200
out="$work/menu.out"
for line in "events tab events active 9001,9201 past 9301 selected 9001" \
  "info Winter Jam tracks 2 sessions Menus/Events/Sessions 1 button Menus/Events/Open prizes no"; do
  grep -qxF "$line" "$out" || fail "no '$line': $(cat "$out")"
done
grep -q '^card 9201 Flash #12 soon lock ' "$out" || fail "the flash's card: $(cat "$out")"
grep -q '^card 9001 Winter Jam running open ' "$out" || fail "the jam's card: $(cat "$out")"
grep -q '^menus MainMenu GameModeMenu EventsMenu EventTracksMenu' "$out" || fail "the stack: $(grep '^menus' "$out")"
grep -q 'glimra/events/getraceevents' "$work/L" || fail "no list request in the log"
# The hub's synchronised list is kept in the signed-in folder's cache, completed (types by name).
cache=$(find "$D" -path '*/Cache/CachedRaceEvents/cachedEvents.glmx' | head -n 1)
[ -n "$cache" ] || fail "no cachedEvents.glmx under $D"
for pair in "9001 2" "9201 3"; do
  set -- $pair
  jq -e --argjson id "$1" --argjson t "$2" '[.data[] | select(.id == $id and .typeEnum == $t)] | length == 1' \
    "$cache" >/dev/null || fail "cachedEvents.glmx lacks event $1 of type $2: $(jq -c '[.data[] | {id, typeEnum}]' "$cache")"
done

# The menu's information button opens the jams popup; its close button closes it.
printf '4.5 click RaceButton\n6 click PastEvents\n8.5 click EventsTab\n10 click InfoButton\n12 print\n12.5 click JamsInfoPopup/BackButton\n14 print\n' >"$work/jams.txt"
run jams --input "$work/jams.txt" --frames 900
grep -q '^menus MainMenu GameModeMenu EventsMenu | popups JamsInfoPopup$' "$work/jams.out" ||
  fail "no jams popup: $(grep '^menus' "$work/jams.out")"
[ "$(grep '^menus' "$work/jams.out" | tail -n 1)" = "menus MainMenu GameModeMenu EventsMenu | popups" ] ||
  fail "the jams popup did not close: $(grep '^menus' "$work/jams.out")"

# The duel tab's highlight goes while a finger holds the tab and comes back on its release; the
# release is a tap, so the tab's disabled alert opens.
printf '4.5 click RaceButton\n6 click PastEvents\n8.5 click EventsTab\n10 print duelbutton\n10.5 drag DuelTab 0 0 1\n11 print duelbutton\n12.5 print duelbutton\n13 print\n' >"$work/duel.txt"
run duel --input "$work/duel.txt" --frames 900
[ "$(grep '^duelbutton' "$work/duel.out" | paste -sd ' ')" = \
  "duelbutton highlight shown duelbutton highlight hidden duelbutton highlight shown" ] ||
  fail "the duel tab's highlight: $(grep '^duelbutton' "$work/duel.out")"
grep -q '^menus MainMenu GameModeMenu EventsMenu | popups AlertPopup$' "$work/duel.out" ||
  fail "no duel alert: $(grep '^menus' "$work/duel.out")"

# The menu's picture (kept for a look; the script checks only that it was written).
printf '4.5 click RaceButton\n6 click PastEvents\n8.5 click EventsTab\n' >"$work/shot.txt"
run picture --input "$work/shot.txt" --frames 720 --screenshot "$work/events.png"
png_ok "$work/events.png" || fail "no 1280x720 picture"
echo "ok: the events menu from the main menu"

#!/usr/bin/env bash
# The developer settings popup as a developer meets it: one row of each kind under "Race" and
# "race" share one category, opened by its title; each control runs its row's action (the toggle
# on, the slider's middle at 3 of 0 to 6, the deck back at 0 after three presses). The developer
# functions' rows keep the reward key typed, reset the daily deals, log the remote settings,
# share the analytics id and open the offer of the key. Opened as its openers leave it, the popup
# shows only its loading view.
#   glimra_debug_settings.sh GLIMRA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 source=$2 work=$3
source "$source/tests/cli/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$source/data")
fixtures="$source/tests/fixtures/devtools"

run rows --data-dir "$work/D1" --dev-menu DevDebugSettings --input "$fixtures/debug_settings.txt"
for line in "debug Action clicked" "debug TeamGoal 1" "debug Alternative 1" "debug Toggle true" "debug Integer 3"; do
  has rows "$line"
done
[ "$(grep '^debug Deck ' "$work/rows.out" | tr '\n' ' ')" = "debug Deck 1 debug Deck 2 debug Deck 0 " ] ||
  fail "the deck: $(cat "$work/rows.out")"
[ "$(grep -c '^text Label Race$' "$work/rows.out")" -eq 1 ] || fail "one category: $(cat "$work/rows.out")"
grep -q '^text Label race$' "$work/rows.out" && fail "a second category: $(cat "$work/rows.out")"
echo "ok: every row kind answers its control, both spellings in one category"

run functions --data-dir "$work/D3" --dev-menu DevDebugSettings --input "$fixtures/debug_functions.txt"
for line in "debug RewardKey rwd_medal_1" "debug ResetDailyDeals done" "debug AnalyticsId shared"; do
  has functions "$line"
done
grep -q '^debug RemoteSettings [1-9][0-9]*$' "$work/functions.out" || fail "remote settings: $(cat "$work/functions.out")"
grep -qF 'career_nitro_amount_after_tutorial : 500' "$work/functions.err" || fail "no remote settings text logged"
grep -qF 'Installations token local' "$work/functions.err" || fail "no token line: $(tail -5 "$work/functions.err")"
[ "$(jq -r .subject "$work/D3/share.jsonl")" = local ] || fail "shared: $(cat "$work/D3/share.jsonl")"
grep -q '^single Hard Currency Pack 2 ' "$work/functions.out" || fail "the offer's popup: $(cat "$work/functions.out")"
echo "ok: the developer functions keep the reward key, share the id and open its offer"

run popup --data-dir "$work/D2" --dev-menu DebugSettingsPopup --input "$fixtures/debug_popup_texts.txt"
[ "$(grep '^text ' "$work/popup.out")" = "text LoadingText Loading..." ] || fail "texts: $(cat "$work/popup.out")"
has popup "menus MainMenu | popups DebugSettingsPopup"
echo "ok: the popup opens on its loading view alone"

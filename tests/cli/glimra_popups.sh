#!/usr/bin/env bash
# The front end's popups through the developer front-end menu, on a folder whose terms were
# accepted at a first start:
#   popups  a bot's profile twice alike, the level-up popup kept by the back key and closed by its
#           claim, the race message's delayed close button and its id stored as seen
#   more    the rank popup's arrow, the daily reward's nitro-only amount, the poll's back key, the
#           video popup (no video service: nothing plays) and its close button
#   glimra_popups.sh CHECK GLIMRA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
"$glimra" --headless --content-dir "$content" --data-dir "$D" --input "$fixtures/startup/accept_terms.txt" \
  --frames 900 >"$work/first.out" 2>"$work/first.err" || fail "first start: $(tail -5 "$work/first.err")"

# The developer front-end menu on D.
game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --dev-menu DevFrontEndMenu)

case "$check" in
popups)
  run popups --input "$fixtures/menus/popups.txt"
  # The stack lines in order, and the two profile blocks before the first two of them alike.
  grep '^menus ' "$work/popups.out" >"$work/stacks"
  diff - "$work/stacks" <<'OUT' || fail "other stack lines: $(cat "$work/stacks")"
menus MainMenu DevFrontEndMenu | popups
menus MainMenu DevFrontEndMenu | popups
menus MainMenu DevFrontEndMenu | popups LevelUpPopup
menus MainMenu DevFrontEndMenu | popups
menus MainMenu DevFrontEndMenu | popups RaceMessagePopup
menus MainMenu DevFrontEndMenu | popups
OUT
  awk '/^menus /{n++; next} n==0' "$work/popups.out" >"$work/bot1"
  awk '/^menus /{n++; next} n==1' "$work/popups.out" >"$work/bot2"
  [ -s "$work/bot1" ] || fail "no texts of the bot's profile"
  # The statistics and the sled's colour read as words, not as field names and colour ids.
  grep -q '^text PlayerStats1 Flips: .*[0-9]' "$work/bot1" || fail "no statistics: $(cat "$work/bot1")"
  grep -q '^text PlayerStats3 Crashes: .*[0-9]' "$work/bot1" || fail "a statistic's field name: $(cat "$work/bot1")"
  if grep -E '^text (Sled|Rider) .*[a-z]_[a-z]' "$work/bot1"; then fail "a colour id is shown: $(cat "$work/bot1")"; fi
  diff "$work/bot1" "$work/bot2" >/dev/null || fail "the bot differs the second time: $(diff "$work/bot1" "$work/bot2")"
  grep -qF "No behaviour associated with back button" "$work/popups.err" || fail "the level-up's back key logged nothing"
  [ "$(jq -r '.string["7-forest_first_tracks"]' "$D/prefs.json")" = seen ] || fail "the race message is not seen"
  ;;
more)
  run more --input "$fixtures/menus/popups_more.txt"
  # Level 12 needs 150: half of it is left at 12.5.
  has more "text LevelProgressionArrow 75 <sprite name=xp> until next Rank"
  grep -q '^text AmountLabel .*5$' "$work/more.out" || fail "the daily reward's amount: $(cat "$work/more.out")"
  has more "text Title Glimra"
  grep '^menus ' "$work/more.out" >"$work/stacks"
  diff - "$work/stacks" <<'OUT' || fail "other stack lines: $(cat "$work/stacks")"
menus MainMenu DevFrontEndMenu | popups
menus MainMenu DevFrontEndMenu | popups PollPopup
menus MainMenu DevFrontEndMenu | popups PollPopup
menus MainMenu DevFrontEndMenu | popups
OUT
  grep -qF "no video-information service is set" "$work/more.err" || fail "the video's request did not fail plainly"
  ;;
*) fail "unknown check $check" ;;
esac
echo "ok: $check"

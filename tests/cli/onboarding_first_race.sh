#!/usr/bin/env bash
# A new player's first launch goes straight into the first career race (no main menu), with the
# onboarding variant logged, the controls' arrows up until the throttle starts the race, and the
# first race marked taken; the next launch opens the main menu
# with its race button pulsing. glimra-userdata shows, sets and skips the tutorial progress and
# sets and deletes preferences; a skipped folder starts in the main menu.
# After seven career wins (the nitro lesson seen) the career menu hands out the nitro gift once;
# six wins are not enough.
#   onboarding_first_race.sh GLIMRA USERDATA CAREER CONTENT_DIR FIXTURES WORKDIR
set -u
glimra=$1 userdata=$2 career=$3 content=$4 fixtures=$5 work=$6
# This script meets the tutorials itself.
export GLIMRA_TEST_ONBOARDING=keep
source "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless)
actions() { jq -r 'select(.event=="startup").params.action' "$1/analytics.jsonl"; }
line() { grep "^onboarding " "$work/$1.out" | sed -n "$2p"; }

D="$work/D"
run first --content-dir "$content" --data-dir "$D" --input "$fixtures/first_race.txt" --frames 1800
grep -qF "<color=green>Onboarding version : 2 </color>" "$work/first.err" || fail "no variant line: $(head -20 "$work/first.err")"
actions "$D" | grep -qx open_main_menu && fail "the first launch opened the main menu: $(actions "$D" | tr '\n' ' ')"
actions "$D" | grep -qx failed_to_start_onboarding_track && fail "the first race did not start"
[ "$(grep -c "^onboarding variant 2 " "$work/first.out")" = 2 ] || fail "not two prints: $(cat "$work/first.out")"
line first 1 | grep -q " racebutton still " || fail "a race button pulses in the race: $(line first 1)"
# The controls' arrows wait on the first career track until the throttle starts the race.
line first 1 | grep -q "^onboarding variant 2 event HUD active no .* hudarrows shown " ||
  fail "no control arrows before the start: $(line first 1)"
line first 2 | grep -q " event none .* hudarrows hidden " || fail "the arrows stayed after the start: $(line first 2)"
run_exits show 0 "$userdata" onboarding "$D" show
has show "mainOnboarding.hasStartedDirectlyInRace true"
has show "mainOnboarding.hasSeenJumpingOnboarding false"
has show "onboardingVersion 2"

# The second launch: the main menu, its race button pulsing.
run second --content-dir "$content" --data-dir "$D" --input "$fixtures/menu.txt" --frames 600
actions "$D" | tail -n1 | grep -qx main_menu_opened || fail "the second launch: $(actions "$D" | tail -3 | tr '\n' ' ')"
grep -q "^onboarding variant 2 event none .* racebutton pulse " "$work/second.out" ||
  fail "no pulsing race button: $(cat "$work/second.out")"

# The nitro gift: seven wins in zone 1 with the nitro lesson seen; a copy after six wins gets none.
nitro_of() {
  run_exits wallet 0 "$userdata" wallet "$1" show
  awk '$1 == "nitro" { print $2 }' "$work/wallet.out"
}
run_exits seen 0 "$userdata" onboarding "$D" set mainOnboarding.hasSeenNitroOnboarding true
for k in 1 2 3 4 5 6 7; do
  [ "$k" = 7 ] && cp -r "$D" "$work/D6"
  run_exits "win$k" 0 "$career" win "$D" 1 "$k" 0 --content-dir "$content"
done
# Without a gift there is nothing to tap: the six-win run only looks.
echo "6 print onboarding" >"$work/look.txt"
for folder in D D6; do
  before=$(nitro_of "$work/$folder")
  script="$fixtures/nitro_gift.txt"
  [ "$folder" = D6 ] && script="$work/look.txt"
  run "gift_$folder" --content-dir "$content" --data-dir "$work/$folder" --dev-menu CareerMenu \
    --input "$script" --frames 700
  after=$(nitro_of "$work/$folder")
  first=$(grep "^onboarding " "$work/gift_$folder.out" | head -n1)
  if [ "$folder" = D ]; then
    echo "$first" | grep -q ' say ".*500.*"$' || fail "no gift said after seven wins: $first"
    [ "$after" = $((before + 500)) ] || fail "the gift: nitro $before then $after"
  else
    echo "$first" | grep -q ' say ""$' || fail "a gift after six wins: $first"
    [ "$after" = "$before" ] || fail "six wins changed the nitro: $before then $after"
  fi
done
run_exits show_gift 0 "$userdata" onboarding "$D" show
has show_gift "careerTracksMenu.hasSeenNitroGiftOnboarding true"

# The tool's edits: a field set by its path, refused with the wrong kind of value or an unknown path.
run_exits set 0 "$userdata" onboarding "$D" set mainOnboarding.hasSeenNitroOnboarding true
run_exits set_number 0 "$userdata" onboarding "$D" set mainOnboarding.lastNitroGiftTimestamp 42
run_exits show2 0 "$userdata" onboarding "$D" show
has show2 "mainOnboarding.hasSeenNitroOnboarding true"
has show2 "mainOnboarding.lastNitroGiftTimestamp 42"
for bad in "mainOnboarding.hasSeenNitroOnboarding maybe" "mainOnboarding.noSuchFlag true" "mainOnboarding true" \
  "mainOnboarding.lastNitroGiftTimestamp 1.5"; do
  # shellcheck disable=SC2086
  run_exits bad 2 "$userdata" onboarding "$D" set $bad
done
run_exits bad_args 2 "$userdata" onboarding "$D" set mainOnboarding.hasSeenNitroOnboarding

# Skipping: a fresh folder starts in the main menu, every tutorial done, the daily dash untouched.
S="$work/S"
run_exits skip 0 "$userdata" onboarding "$S" skip
run_exits show3 0 "$userdata" onboarding "$S" show
has show3 "mainOnboarding.hasStartedDirectlyInRace true"
has show3 "careerTracksMenu.hasSeenNitroGiftOnboarding true"
has show3 "dailyDash.hasSeenIntroduction false"
has show3 "mainOnboarding.isNewPlayer "
run skipped --content-dir "$content" --data-dir "$S" --input "$fixtures/../startup/accept_terms.txt" --frames 600
actions "$S" | tail -n1 | grep -qx main_menu_opened || fail "a skipped folder: $(actions "$S" | tr '\n' ' ')"

# Preferences: "NoOnboarding" 1 turns the tutorials off for the launches it is set; the switch
# itself is not saved, so once deleted the variant chosen at the first launch is back.
run_exits pref 0 "$userdata" pref "$S" set NoOnboarding 1
run pref_run --content-dir "$content" --data-dir "$S" --input "$fixtures/menu.txt" --frames 400
grep -q "^onboarding variant 1 .* racebutton still " "$work/pref_run.out" || fail "NoOnboarding: $(cat "$work/pref_run.out")"
run_exits unpref 0 "$userdata" pref "$S" delete NoOnboarding
run unpref_run --content-dir "$content" --data-dir "$S" --input "$fixtures/menu.txt" --frames 400
grep -q "^onboarding variant 2 " "$work/unpref_run.out" || fail "the chosen variant is not back: $(cat "$work/unpref_run.out")"
run_exits pref_bad 2 "$userdata" pref "$S" set NoOnboarding
echo ok

#!/usr/bin/env bash
# A new player's first launch goes straight into the first career race (no main menu), with the
# onboarding variant logged, the controls' arrows up until the throttle starts the race, and the
# first race marked taken; the next launch opens the main menu
# with its race button pulsing. glimra-userdata shows, sets and skips the tutorial progress and
# sets and deletes preferences; a skipped folder starts in the main menu.
#   onboarding_first_race.sh GLIMRA USERDATA CONTENT_DIR FIXTURES WORKDIR
set -u
glimra=$1 userdata=$2 content=$3 fixtures=$4 work=$5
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

# Preferences: "NoOnboarding" 1 turns the tutorials off; deleting it leaves the variant chosen.
run_exits pref 0 "$userdata" pref "$S" set NoOnboarding 1
run pref_run --content-dir "$content" --data-dir "$S" --input "$fixtures/menu.txt" --frames 400
grep -q "^onboarding variant 1 .* racebutton still " "$work/pref_run.out" || fail "NoOnboarding: $(cat "$work/pref_run.out")"
run_exits unpref 0 "$userdata" pref "$S" delete NoOnboarding
run unpref_run --content-dir "$content" --data-dir "$S" --input "$fixtures/menu.txt" --frames 400
grep -q "^onboarding variant 1 " "$work/unpref_run.out" || fail "the variant changed back: $(cat "$work/unpref_run.out")"
run_exits pref_bad 2 "$userdata" pref "$S" set NoOnboarding
echo ok

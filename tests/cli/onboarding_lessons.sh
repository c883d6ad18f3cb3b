#!/usr/bin/env bash
# The in-race lessons of the first career zone's tracks, in career races as a new player meets
# them: on the preload track throttle alone sticks in the first pit (a preload jump clears it),
# the jumping lesson pauses the race and its restart hint restarts it; on the nitro track falling
# behind stops the race at the nitro button, on a tank of free nitro; the first crash on a later
# track teaches the rewind; twelve restarts on a later track suggest the daily dash.
#   onboarding_lessons.sh GLIMRA USERDATA CONTENT_DIR FIXTURES WORKDIR
set -u
glimra=$1 userdata=$2 content=$3 fixtures=$4 work=$5
export GLIMRA_TEST_ONBOARDING=keep
source "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$content")
line() { grep "^$2 " "$work/$1.out" | sed -n "$3p"; }

# Jumping: the restart button hidden until the lesson is done.
P="$work/P"
run preload --data-dir "$P" --dev-mode career 1 2 --input "$fixtures/preload.txt" --frames 2100
# Stopped in the first pit, the band down, while the lesson pauses the race.
read -r x speed band <<<"$(line preload travel 1 | awk '{print $3, $5, $7}')"
awk -v x="$x" -v s="$speed" 'BEGIN { exit !(x >= 28 && x <= 49 && s < 0.5) }' && [ "$band" = down ] ||
  fail "not stopped in the first pit: $(line preload travel 1)"
line preload hud 1 | grep -q " restart hidden" || fail "the restart button before the lesson: $(line preload hud 1)"
line preload onboarding 1 | grep -q " event JUMPING active yes overlay dim agent BottomLeft .* arrows 1 copies 1 " ||
  fail "no jumping pause: $(line preload onboarding 1)"
jumping2=$(jq -r '."Onboarding/Career/Jumping2"' "$content/Localization/en.json")
line preload onboarding 2 | grep -qF "say \"$jumping2\"" || fail "no restart hint: $(line preload onboarding 2)"
line preload onboarding 3 | grep -q " event none .* restarts 1 " || fail "the hint's press: $(line preload onboarding 3)"
line preload hud 2 | grep -q " restart shown" || fail "the restart button after the lesson: $(line preload hud 2)"
run_exits show 0 "$userdata" onboarding "$P" show
has show "mainOnboarding.hasSeenJumpingOnboarding true"
# The preload jump at the pit's edge clears it: the weakest sled finishes the track.
run jump --data-dir "$work/J" --dev-race forest_loop --ghosts 0 --tier 1 --input "$fixtures/preload_jump.txt"
grep -qE '^place 1 of 1 time [0-9]+\.[0-9]{3}$' "$work/jump.out" || fail "the jump did not clear the pit: $(cat "$work/jump.out")"

# Nitro: throttle alone falls behind on Nitro Park; the lesson fills the tank and stops the race
# with the nitro button over the dimming and the throttle and brake under it. Once seen (or
# skipped, as a returning player's folder is), the next race there runs on unstopped.
N="$work/N"
run nitro --data-dir "$N" --dev-mode career 1 3 --input "$fixtures/nitro.txt" --frames 2900
line nitro onboarding 7 | grep -q " event NITRO active no overlay dim agent BottomRight .* arrows 1 copies 3 " ||
  fail "no nitro pause: $(line nitro onboarding 7)"
line nitro onboarding 9 | grep -q " event none .* overlay none " || fail "the tap did not go on: $(line nitro onboarding 9)"
run_exits show_n 0 "$userdata" onboarding "$N" show
has show_n "mainOnboarding.hasSeenNitroOnboarding true"
printf '%s\n' "0 key down Up" "30 print onboarding" "36 print onboarding" >"$work/held.txt"
mkdir -p "$work/S"
run_exits skip 0 "$userdata" onboarding "$work/S" skip
for folder in N S; do
  run "again$folder" --data-dir "$work/$folder" --dev-mode career 1 3 --input "$work/held.txt" --frames 2700
  [ "$(grep -c "^onboarding .* event none .* overlay none " "$work/again$folder.out")" = 2 ] ||
    fail "$folder: stopped again: $(grep "^onboarding" "$work/again$folder.out")"
done

# The lesson's tank: the race starts on an empty tank, what the tank held (a fresh player's
# full tank) back in the wallet; a restart fills it again without paying from the wallet.
T="$work/T"
run tank --data-dir "$T" --dev-mode career 1 3 --input "$fixtures/nitro_tank.txt" --frames 600
line tank onboarding 1 | grep -q " restarts 1 " || fail "no restart: $(line tank onboarding 1)"
returned=$(jq -c 'select(.event == "earn_virtual_currency" and .params.virtual_currency_name == "nitro"
  and .params.source == "career_nitro_tutorial_restore" and .params.value == 100)' "$T/analytics.jsonl" | wc -l)
[ "$returned" = 1 ] || fail "the tank's nitro did not go back: $(grep nitro "$T/analytics.jsonl")"
"$userdata" dump "$T" 2>/dev/null | grep -q '"nitro":{"earned":100,"spent":0,' ||
  fail "the restart paid for its nitro: $("$userdata" dump "$T" 2>/dev/null | grep -o '"nitro":{[^}]*}')"

# Rewind: the first crash past zone 1's first tracks pauses the race; the rewind button's copy
# opens the rewind view, the drag on its timeline ends the lesson, and the view's own rewind
# button then takes the race back (one rewind spent).
R="$work/R"
mkdir -p "$R"
run_exits equip 0 "$userdata" equip "$R" engine_t2_common track_t2_common --content-dir "$content"
run rewind --data-dir "$R" --dev-mode career 2 7 --input "$fixtures/rewind.txt" --frames 2400 --verbose
rewind1=$(jq -r '."Onboarding/Career/Rewind1"' "$content/Localization/en.json")
line rewind onboarding 1 | grep -q " event REWIND active yes overlay dim agent BottomLeft " ||
  fail "no rewind pause: $(line rewind onboarding 1)"
line rewind onboarding 1 | grep -qF "say \"$rewind1\"" || fail "not the first text: $(line rewind onboarding 1)"
line rewind onboarding 2 | grep -q " arrows 1 copies 2 " || fail "no rewind button copy: $(line rewind onboarding 2)"
line rewind onboarding 3 | grep -qF "say \"$(jq -r '."Onboarding/Career/Rewind3"' "$content/Localization/en.json")\"" ||
  fail "the rewind view's text: $(line rewind onboarding 3)"
line rewind onboarding 4 | grep -q " event none active no overlay none " || fail "the drag: $(line rewind onboarding 4)"
grep -q "Rewind: back to race" "$work/rewind.err" || fail "the race was not taken back"
"$userdata" dump "$R" 2>/dev/null | grep -q '"rewind":{"earned":[0-9]*,"spent":1' || fail "no rewind spent"
run_exits show_r 0 "$userdata" onboarding "$R" show
has show_r "mainOnboarding.hasSeenRewindOnboarding true"

# Other modes: twelve restarts on track 9, the suggestion answered yes: off to the daily dash.
O="$work/O"
run restarts --data-dir "$O" --dev-mode career 1 9 --input "$fixtures/restarts12.txt" --frames 3200
intro=$(jq -r '."Onboarding/Career/OtherModesIntro"' "$content/Localization/en.json")
line restarts onboarding 1 | grep -q " event OtherModes active yes .* restarts 12 " ||
  fail "no suggestion after twelve restarts: $(line restarts onboarding 1)"
line restarts onboarding 1 | grep -qF "say \"$intro\"" || fail "not the intro: $(line restarts onboarding 1)"
grep -qx "race left" "$work/restarts.out" || fail "the race was not left: $(cat "$work/restarts.out")"
line restarts menus 1 | grep -q "DailyDashMenu | popups" || fail "not in the daily dash: $(line restarts menus 1)"
run_exits show_o 0 "$userdata" onboarding "$O" show
has show_o "mainOnboarding.hasSeenOtherModes true"
echo ok

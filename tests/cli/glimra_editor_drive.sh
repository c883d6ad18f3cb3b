#!/usr/bin/env bash
# The test drive of a draft opened by `glimra --dev-editor FILE` on the one-lap fixture, driven as
# a player drives it, one check a call:
#   drive    P starts the drive, Up drives the sled past the start, the exit button goes back to
#            the sculpt mode: the run is listed and stored in the draft (glimra-drafts load)
#   short    a drive left before any throttle keeps no run
#   start    the start marker's handle dragged from the start line to 30: valid there, and the
#            drive starts with the sled's middle within 2 of 30 past the start line (100 into the
#            built level, whose start extent is 100 long)
#   reset    the marker released in the top quarter of the screen goes back to the start line
#   options  after a kept drive, two more laps make three and the run invalid for publishing; the
#            tier stepper changes the test sled only: the saved equipment stays as it was
#   gravity  2.5 typed as the base gravity is stored, as the popup closes, under the draft's own
#            key: one JSON object of the ten values in their order
#   inventory the options' sled button opens the garage's sled tab in a popup; its button closes it
#   modes    P in the material mode and the race button in the props mode start the drive; each
#            goes back to the material mode
#   glimra_editor_drive.sh CHECK GLIMRA DRAFTS USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 drafts=$3 userdata=$4 content=$5 fixtures=$6 work=$7
source "$(dirname "$0")/common.sh"
fresh "$work"

lap="$fixtures/lap.data.glmx"
game=("$glimra" --headless --content-dir "$content")
# editor NAME: the editor on the fixture with scripts/NAME.txt, its data folder $work/NAME-data.
editor() { run "$1" --data-dir "$work/$1-data" --dev-editor "$lap" --input "$fixtures/scripts/$1.txt" "${@:2}"; }
# field NAME WORD N: the word after WORD on line N of the run's output.
field() { sed -n "$3p" "$work/$1.out" | awk -v w="$2" '{ for (i = 1; i < NF; i++) if ($i == w) print $(i + 1) }'; }
# stored NAME: the replays glimra-drafts loads from the run's one draft.
stored() {
  local id
  id=$("$drafts" list "$work/$1-data" | awk 'NR == 1 { print $1 }')
  [ -n "$id" ] || fail "$1: no draft listed"
  "$drafts" load "$work/$1-data" "$id" | awk '{ for (i = 1; i < NF; i++) if ($i == "replays") print $(i + 1) }'
}

case "$check" in
drive)
  editor drive
  [ "$(wc -l <"$work/drive.out")" -eq 5 ] || fail "not five lines: $(cat "$work/drive.out")"
  for n in 1 2; do
    [ "$(field drive mode $n)" = Test ] || fail "line $n is not the test mode: $(sed -n "${n}p" "$work/drive.out")"
  done
  standing=$(field drive rider 1) driven=$(field drive rider 2)
  # The sled stands behind the start line (the lap's start extent) and is then driven on.
  awk -v a="$standing" -v b="$driven" 'BEGIN { exit !(b > a + 10) }' ||
    fail "the sled did not go 10 past where it stood: $standing then $driven"
  [ "$(field drive mode 3)" = Sculpt ] || fail "not back in the sculpt mode: $(sed -n 3p "$work/drive.out")"
  [ -z "$(field drive rider 3)" ] || fail "a rider outside the test drive: $(sed -n 3p "$work/drive.out")"
  [ "$(sed -n 4p "$work/drive.out")" = "replays 1" ] || fail "not one replay: $(tail -2 "$work/drive.out")"
  grep -Eqx 'replay 0 [0-9]+:[0-9]{2}\.[0-9]{3} valid yes' "$work/drive.out" ||
    fail "no finished, valid run: $(tail -1 "$work/drive.out")"
  [ "$(stored drive)" = 1 ] || fail "the draft holds $(stored drive) replays"
  echo "ok: the drive went from $standing to $driven and is the draft's one replay"
  ;;
short)
  editor driveshort
  [ "$(field driveshort mode 1)" = Test ] || fail "no test drive: $(cat "$work/driveshort.out")"
  [ "$(field driveshort mode 2)" = Sculpt ] || fail "not back: $(cat "$work/driveshort.out")"
  [ "$(sed -n 3p "$work/driveshort.out")" = "replays 0" ] || fail "a run was kept: $(cat "$work/driveshort.out")"
  [ "$(stored driveshort)" = 0 ] || fail "the draft holds $(stored driveshort) replays"
  echo "ok: a drive left at once keeps no run"
  ;;
start)
  editor start
  [ "$(sed -n 1p "$work/start.out")" = "start 0 valid yes" ] || fail "the marker did not start at 0: $(cat "$work/start.out")"
  [ "$(sed -n 2p "$work/start.out")" = "start 30 valid yes" ] || fail "not moved to 30: $(cat "$work/start.out")"
  [ "$(field start mode 3)" = Test ] || fail "no test drive: $(cat "$work/start.out")"
  rider=$(field start rider 3)
  awk -v r="$rider" 'BEGIN { d = r - 130; exit !(d <= 2 && d >= -2) }' || fail "the sled stands at $rider, not near 130"
  echo "ok: the drive starts at the marker, the sled at $rider"
  ;;
reset)
  editor startreset
  exactly_lines() { [ "$(cat "$work/startreset.out")" = "$1" ] || fail "printed: $(cat "$work/startreset.out")"; }
  exactly_lines "start 30 valid yes
start 0 valid yes"
  echo "ok: released high on the screen, the marker is back at the start"
  ;;
options)
  editor options
  [ "$(field options laps 1)" = 3 ] || fail "not three laps: $(sed -n 1p "$work/options.out")"
  [ "$(sed -n 2p "$work/options.out")" = "replays 1" ] || fail "not one run: $(cat "$work/options.out")"
  grep -Eqx 'replay 0 [0-9]+:[0-9]{2}\.[0-9]{3} valid no' "$work/options.out" ||
    fail "the run is still valid: $(tail -1 "$work/options.out")"
  editor driveshort
  equipment() { "$userdata" dump "$work/$1-data" 2>/dev/null | grep '^Equipment+Data' | sed 's/savedTime=[0-9]* //'; }
  [ -n "$(equipment options)" ] || fail "no equipment section"
  [ "$(equipment options)" = "$(equipment driveshort)" ] || fail "the saved equipment changed: $(equipment options)"
  echo "ok: three laps, the run invalid, the saved equipment untouched"
  ;;
gravity)
  editor gravity
  [ "$(cat "$work/gravity.out")" = "menus MainMenu MenuStash | popups" ] ||
    fail "the popup did not close: $(cat "$work/gravity.out")"
  stored=$(jq -r '.string["EditorGravity/unnamed track"]' "$work/gravity-data/prefs.json")
  [ "$(echo "$stored" | jq -r '.baseGravityInfluence')" = 2.5 ] || fail "not 2.5 stored: $stored"
  [ "$(echo "$stored" | jq -r 'keys_unsorted | join(" ")')" = "baseGravityInfluence backflipInfluence \
frontflipInfluence whipInfluence airTimeInfluence wheelieInfluence nosieInfluence maxGravityAllowed \
minGravityAllowed resetGravityForce" ] || fail "other members or order: $stored"
  [ "$(jq -r '.string["unnamed track"] // "none"' "$work/gravity-data/prefs.json")" = none ] ||
    fail "the draft's name itself became a key"
  echo "ok: the base gravity 2.5 is stored under EditorGravity/unnamed track"
  ;;
inventory)
  editor inventory
  [ "$(sed -n 1p "$work/inventory.out")" = "menus MainMenu MenuStash | popups EditorLevelOptionsPopup EditorBikeInventoryPopup" ] ||
    fail "the sled popup is not over the options: $(cat "$work/inventory.out")"
  grep -Eqx 'inventory category [A-Za-z]+ subtab Upgrade items [1-9][0-9]* selected [0-9-]+' "$work/inventory.out" ||
    fail "no sled tab with parts: $(sed -n 2p "$work/inventory.out")"
  [ "$(sed -n 3p "$work/inventory.out")" = "menus MainMenu MenuStash | popups EditorLevelOptionsPopup" ] ||
    fail "the sled popup did not close: $(cat "$work/inventory.out")"
  echo "ok: the sled tab in its popup over the options, closed again"
  ;;
modes)
  editor drivematerial
  editor driveprops --dev-unlock
  for run in drivematerial driveprops; do
    [ "$(field $run mode 1)" = Test ] || fail "$run: no test drive: $(cat "$work/$run.out")"
    [ "$(field $run mode 2)" = Material ] || fail "$run: not back in the material mode: $(cat "$work/$run.out")"
  done
  echo "ok: drives from the material and props modes return to the material mode"
  ;;
*)
  fail "unknown check $check"
  ;;
esac

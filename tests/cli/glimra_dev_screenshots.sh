#!/usr/bin/env bash
# The screenshot test scene as a developer meets it: sled camera 1's button writes a 1000x1000
# picture into the data folder whose background is clear and whose subject is opaque; pressed
# again 0.05 s later, in the same second, it refuses with the flash's message. The test panels'
# buttons answer: the bone inspector without meshes says what it lacks, and the prototype's hood
# shows its two decals and takes the second chosen.
#   glimra_dev_screenshots.sh GLIMRA PNG_PIXEL SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 pixel=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$source/data")
charging="Couldn't take photo. Wait a sec while the flash is charging up, then try again"

# The two presses may straddle a second (a loaded machine draws the first picture slowly): then both
# are pictures; tried again up to six times.
for attempt in 1 2 3 4 5 6; do
  rm -rf "$work/D"
  run twice --data-dir "$work/D" --dev-menu DevScreenshots --input "$source/tests/fixtures/devtools/screenshots_twice.txt"
  shopt -s nullglob
  pictures=("$work"/D/screenshot_1000x1000_*.png)
  shopt -u nullglob
  [ "${#pictures[@]}" -ge 1 ] || fail "no picture: $(ls "$work/D") $(tail -5 "$work/twice.err")"
  [ "${#pictures[@]}" -eq 1 ] && break
  echo "two pictures (a second passed between the presses): again"
done
[ "${#pictures[@]}" -eq 1 ] || fail "every attempt straddled a second"
grep -qF "$charging" "$work/twice.err" "$work/twice.out" || fail "no refusal: $(tail -5 "$work/twice.err")"
grep -qF "Cliiiiick!" "$work/twice.err" "$work/twice.out" || fail "no click line: $(tail -5 "$work/twice.err")"
picture=${pictures[0]}
read -r _ _ _ corner < <("$pixel" "$picture" 0 0)
read -r _ _ _ far < <("$pixel" "$picture" 999 999)
read -r _ _ _ centre < <("$pixel" "$picture" 500 500)
[ "$corner" -eq 0 ] && [ "$far" -eq 0 ] || fail "corners alpha $corner $far, expected 0"
[ "$centre" -eq 255 ] || fail "centre alpha $centre, expected 255"
echo "ok: a clear background around an opaque subject, the second press refused"

run panels --data-dir "$work/P" --dev-menu DevScreenshots --input "$source/tests/fixtures/devtools/screenshots_panels.txt"
grep -qF "Make sure we have mesh references: meshA and meshB" "$work/panels.err" ||
  fail "the bone inspector: $(tail -5 "$work/panels.err")"
prototype=$(grep '^widget Prototype ' "$work/panels.out" | tr '\n' '|')
[ "$prototype" = "widget Prototype Seat decals hidden textures 0 decal none|widget Prototype Hood decals shown textures 2 decal Checks|" ] ||
  fail "the prototype: $prototype"
echo "ok: the test panels' buttons answer"


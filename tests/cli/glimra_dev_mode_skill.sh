#!/usr/bin/env bash
# --dev-mode skill on a fresh folder, offline, on a skills file of the test fixtures (a shipped
# level as the track): full throttle loses to the level's first run, the teacher, so the track
# is not saved; the end menu's restart races again and its menu button leaves for the menus.
# Bad arguments are refused with exit 2; an unknown skill or track, a bad skills file and a track
# whose level does not load (the menus back with the error popup) fail with exit 1. The wheelie
# skill's track "1" ends as soon as its challenge is done and saves the track; the next run on
# the same folder is the open practice that rides on to the line. On a shipped track the HUD's
# sign shows the picture and label of the marking under the sled, and "watch" lets the teacher
# ride alone (and records it for the lessons).
#   glimra_dev_mode_skill.sh GLIMRA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 source=$2 work=$3
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
skills="$source/tests/fixtures/skillschool/mode-skills.json"
section='not-logged-in/Data/Unencrypted-DrillyardInfo+Data.glmx'

mode() { run_exits "$1" "$2" "$glimra" --headless --content-dir "$content" "${@:3}"; }

mode hold 0 --data-dir "$work/H" --dev-mode skill Drillyard_Skill_Leaning 1 "$skills" --input hold
out="$work/hold.out"
grep -qE '^place 2 of 2 time [0-9]+\.[0-9]{3}$' "$out" || fail "hold: $(cat "$out")"
grep -qP '^1\tghost\t.+\t[0-9]+\.[0-9]{3}$' "$out" || fail "hold: no teacher row first: $(cat "$out")"
grep -qP '^2\tplayer\t' "$out" || fail "hold: $(cat "$out")"
grep -qx 'layout challenge-and-teacher' "$out" || fail "hold: $(cat "$out")"
grep -qx 'completed no' "$out" || fail "hold: $(cat "$out")"
if [ -e "$work/H/$section" ]; then
  jq -e '.savedValue|fromjson|.skillDataDict["Drillyard_Skill_Leaning"].completedTracks // [] | index("1") == null' \
    "$work/H/$section" >/dev/null || fail "hold: a lost track was saved: $(cat "$work/H/$section")"
fi
echo "ok: losing to the teacher shows the teacher's layout and saves nothing"

mode leave 0 --data-dir "$work/L" --dev-mode skill Drillyard_Skill_Leaning 1 "$skills" \
  --input "$source/tests/fixtures/skillschool/mode-leave.txt"
grep -q '^menus MainMenu MenuStash DrillyardEndRaceMenu |' "$work/leave.out" || fail "leave: no end menu: $(cat "$work/leave.out")"
grep -qx 'menus MainMenu | popups' "$work/leave.out" || fail "leave: $(cat "$work/leave.out")"
echo "ok: the teacher's line is tapped away and the end menu's menu button leaves for the menus"

mode restart 0 --data-dir "$work/R" --dev-mode skill Drillyard_Skill_Leaning 1 "$skills" \
  --input "$source/tests/fixtures/skillschool/mode-restart.txt"
grep -qx 'menus MainMenu MenuStash | popups' "$work/restart.out" || fail "restart: $(cat "$work/restart.out")"
grep -q '^hud shown ' "$work/restart.out" || fail "restart: no racing HUD again: $(cat "$work/restart.out")"
echo "ok: the end menu's restart races the track again"

wheelies="$source/tests/fixtures/skillschool/mode-wheelie-skills.json"
mode wheelie 0 --data-dir "$work/W" --dev-mode skill Drillyard_Skill_Wheelies 1 "$wheelies" --input hold
early=$(sed -n 's/^place 1 of 2 time \([0-9.]*\)$/\1/p' "$work/wheelie.out")
[ -n "$early" ] && awk -v t="$early" 'BEGIN { exit !(t < 20) }' || fail "wheelie: not ended early: $(cat "$work/wheelie.out")"
grep -qx 'completed yes' "$work/wheelie.out" || fail "wheelie: $(cat "$work/wheelie.out")"
jq -e '.savedValue|fromjson|.skillDataDict["Drillyard_Skill_Wheelies"].completedTracks == ["1"]' \
  "$work/W/$section" >/dev/null || fail "wheelie: not saved: $(cat "$work/W/$section")"
mode practice 0 --data-dir "$work/W" --dev-mode skill Drillyard_Skill_Wheelies 1 "$wheelies" --input hold
grep -qE '^place 2 of 2 time 2[0-9]\.[0-9]{3}$' "$work/practice.out" || fail "practice: $(cat "$work/practice.out")"
grep -qx 'completed yes' "$work/practice.out" || fail "practice: $(cat "$work/practice.out")"
echo "ok: the first wheelie run ends at its challenge and saves; the practice rides to the line"

# The shipped Leaning track 1: the HUD's sign shows each marking's picture and label while the
# sled is inside it and is gone between them.
mode sign 0 --data-dir "$work/S" --dev-mode skill Drillyard_Skill_Leaning 1 \
  --input "$source/tests/fixtures/skillschool/mode-hud-sign.txt"
signs=$(sed -n 's/^hud shown .* \(sign .*\)$/\1/p' "$work/sign.out")
expected=$'sign Drillyard/Signs/LeanBack Lean back\nsign hidden\nsign Drillyard/Signs/LeanForward Lean forward'
[ "$signs" = "$expected" ] || fail "sign: $(cat "$work/sign.out")"
echo "ok: the HUD's sign shows the marking under the sled, picture and label"

# Watching: the teacher rides alone, to the time of its row in the race above; a recording of it
# is made of whole frames after its header line, and asks for the watch.
mode watch 0 --data-dir "$work/V" --dev-mode skill Drillyard_Skill_Leaning 1 --input watch
teacher=$(awk -F'\t' '$2 == "ghost" { print $4 }' "$work/sign.out")
grep -qx "teacher finished time $teacher" "$work/watch.out" || fail "watch: $(cat "$work/watch.out") (teacher $teacher)"
mode record 0 --data-dir "$work/V2" --dev-mode skill Drillyard_Skill_Leaning 1 --input watch \
  --record-frames "$work/frames.raw" --record-seconds 0.5
[ "$(head -1 "$work/frames.raw")" = "glimra-frames 1280 720" ] || fail "record: $(head -c 40 "$work/frames.raw")"
[ "$(stat -c %s "$work/frames.raw")" -eq $((23 + 15 * 1280 * 720 * 4)) ] || fail "record: not 15 frames"
mode recordhold 2 --data-dir "$work/V3" --dev-mode skill Drillyard_Skill_Leaning 1 --input hold \
  --record-frames "$work/no.raw"
grep -q -- '--record-frames needs' "$work/recordhold.err" || fail "recordhold: $(tail -3 "$work/recordhold.err")"
rm -f "$work/frames.raw"
echo "ok: the watched teacher finishes in its own time; its recording is 30 frames a second"

mode noargs 2 --data-dir "$work/N" --dev-mode skill Drillyard_Skill_Leaning
mode noskill 1 --data-dir "$work/N" --dev-mode skill Drillyard_Skill_Flying 1 "$skills" --input hold
grep -q 'no skill Drillyard_Skill_Flying' "$work/noskill.err" || fail "noskill: $(tail -5 "$work/noskill.err")"
mode notrack 1 --data-dir "$work/N" --dev-mode skill Drillyard_Skill_Leaning 9 "$skills" --input hold
printf '{"skills":[{"skillID":"x","colour":1}]}' >"$work/bad.json"
mode badfile 1 --data-dir "$work/N" --dev-mode skill x 1 "$work/bad.json" --input hold
grep -q 'bad.json: asset.skills\[0\].colour: unknown field' "$work/badfile.err" || fail "badfile: $(tail -5 "$work/badfile.err")"
printf '{"skills":[{"skillID":"x","tracksInfo":[{"trackInfoID":"1","levelID":"no_such_level"}]}]}' >"$work/nolevel.json"
mode nolevel 1 --data-dir "$work/N" --dev-mode skill x 1 "$work/nolevel.json" --input hold
grep -q 'Error popup: Failed to start track: ' "$work/nolevel.err" || fail "nolevel: $(tail -5 "$work/nolevel.err")"
echo "ok: bad arguments are refused, an unknown skill or track and a bad skills file fail, a missing level"
echo "    brings the menus back with \"Failed to start track\""

#!/usr/bin/env bash
# glimra-skillschool: the shipped skill school passes its check, its pictures redraw byte for byte
# from their SVG sources, and each broken copy of the content fails naming its fault.
#   skillschool.sh GLIMRA_SKILLSCHOOL GLIMRA_LEVELGEN DATA_DIR WORKDIR
set -uo pipefail
tool=$1 levelgen=$2 data=$3 work=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

out=$("$tool" --check "$data") || fail "the shipped content: $out"
[ "$out" = ok ] || fail "the shipped content printed: $out"

"$tool" art "$data/Drillyard/src" "$work/art" >/dev/null || fail "drawing the pictures"
while IFS=, read -r name file w h; do
  case "$name" in '#'* | '') continue ;; esac
  cmp -s "$data/$name.png" "$work/art/$name.png" || fail "$name.png differs from what glimra-skillschool art draws"
done <"$data/Drillyard/src/art.csv"
printf 'Drillyard/../x,sign_brake.svg,8,8\n' >"$work/bad.csv"
mkdir -p "$work/badsrc" && cp "$work/bad.csv" "$work/badsrc/art.csv"
"$tool" art "$work/badsrc" "$work/badout" 2>"$work/err" && fail "a name leaving the output folder is drawn"
grep -q "must be a resource path" "$work/err" || fail "bad name: $(cat "$work/err")"

# A copy holding just what the check reads.
fresh() {
  rm -rf "$work/c" && mkdir -p "$work/c/Levels/Meta" "$work/c/Levels/Data" "$work/c/Localization"
  cp -r "$data/Drillyard" "$work/c/"
  cp "$data/Localization/en.json" "$work/c/Localization/"
  cp "$data/Customization - Sled Part Decals.csv" "$data/RiderGear - Decals.csv" "$work/c/"
  cp "$data"/Levels/Meta/drillyard_* "$work/c/Levels/Meta/"
  cp "$data"/Levels/Data/drillyard_* "$work/c/Levels/Data/"
}
edit() {  # edit FILE JQ-PROGRAM
  jq "$2" "$work/c/$1" >"$work/edit.json" && mv "$work/edit.json" "$work/c/$1" || fail "jq $2"
}
expect() {  # expect WHAT LINE: the check fails and prints LINE
  "$tool" --check "$work/c" >"$work/out" 2>&1 && fail "$1: the check passes"
  grep -qF -- "$2" "$work/out" || fail "$1: no line \"$2\" in: $(head -5 "$work/out")"
}

fresh
edit Localization/en.json 'del(."DrillyardChallenges/Drillyard_Skill_Whips_3_teacher_win")'
expect "a missing end-of-race term" \
  'skill Drillyard_Skill_Whips track 3: no term "DrillyardChallenges/Drillyard_Skill_Whips_3_teacher_win"'

fresh
edit Drillyard/SignData.json '.textToEnums |= map(select(.type != "Scrub"))'
expect "a sign kind without a text" "SignData.json: textToEnums has no Scrub entry"

fresh
rm "$work/c/Drillyard/Signs/wheelie.png"
expect "a missing sign picture" 'SignData.json sign wheelie: no picture "Drillyard/Signs/wheelie"'

fresh
edit Drillyard/LevelPacks.json '.packs[1].levels |= [.[1], .[0], .[2]]'
expect "a pack out of order" 'skill Drillyard_Skill_Braking track 1: pack drillyard_pack_braking holds "drillyard_braking_2" at 1'

fresh
edit Drillyard/LevelPacks.json '.packs |= map(select(.id != "drillyard_pack_scrubs"))'
expect "a skill without its pack" 'skill Drillyard_Skill_Scrubs: no pack "drillyard_pack_scrubs" in LevelPacks.json'

fresh
edit Drillyard/Skills.json '.skills[2].tracksInfo[0].challengeBlueprints = []'
expect "a track without a challenge" "skill Drillyard_Skill_Wheelies track 1: no challenge"

# Challenges no race completes, as the career's check refuses them.
while IFS='|' read -r what challenge line; do
  fresh
  edit Drillyard/Skills.json ".skills[0].tracksInfo[0].challengeBlueprints[0] = $challenge"
  expect "$what" "skill Drillyard_Skill_Leaning track 1: a challenge never completes: $line"
done <<'EOF'
a scrub time|{"kind": "ScrubDuration", "description": "DrillyardChallenges/Challenge_LeanBack_1", "duration": 1}|ScrubDuration: no control gives the scrub input
a crash-free and|{"kind": "And", "description": "DrillyardChallenges/Challenge_LeanBack_1", "challengeBlueprint1": {"kind": "AvoidCrash"}, "challengeBlueprint2": {"kind": "Whip", "amount": 1}}|And child: AvoidCrash completes only at the finish crossing, which And does not pass on
EOF

fresh
edit Drillyard/Skills.json '.skills[0].rewardKey += ["dryx_no_such_decal"]'
expect "a reward not in the catalogue" 'skill Drillyard_Skill_Leaning: the reward "dryx_no_such_decal" is no catalogue item'

fresh
sed -i 's/,tier7_dryxbreaker_set,/,,/' "$work/c/Customization - Sled Part Decals.csv"
expect "the teacher's decal set missing" 'the catalogues have no decal set "tier7_dryxbreaker_set"'

fresh
edit Drillyard/Skills.json '.skills[1].tracksInfo[2].trackMarkingPositions[0].end = 9000'
expect "a marking past the finish" "skill Drillyard_Skill_Braking track 3: a marking from 50.000000 to 9000.000000 m"

fresh
edit Drillyard/Skills.json '.skills |= map(.tracksInfo |= map(.trackMarkingPositions |= map(select(.appearance != "green"))))'
expect "no green marking anywhere" "Skills.json: no track lays a green marking"

fresh
edit Drillyard/Skills.json '.skills[4].tracksInfo[1].signPlacements[0].signType = "Jump"'
expect "an unknown sign kind" "signType"

# The courses rebuilt from their sources hold no teacher until glimra-ghostgen records one.
fresh
rm "$work/c"/Levels/Data/*
"$levelgen" "$work/c/Levels" --sources "$data/Levels/src/skillschool" --props "$data/Props/props.json" >/dev/null ||
  fail "glimra-levelgen into the copy"
expect "a course without its teacher" 'skill Drillyard_Skill_Leaning track 2: the level "drillyard_leaning_2" holds no finished teacher ride'
echo ok

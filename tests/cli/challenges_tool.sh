#!/usr/bin/env bash
# glimra-challenges over the shipped career folder and broken copies of it:
#   challenges_tool.sh TOOL DATA_DIR WORKDIR
set -euo pipefail
tool=$1 data=$2 work=$3
source "$(dirname "$0")/common.sh"
fresh "$work"

"$tool" generate --check "$data/Career" || fail "the shipped challenges do not check"

list=$("$tool" list "$data/Career") || fail "list"
tracks=$(python3 -c '
import json, os, sys
n = 0
for z in range(1, 7):
    p = os.path.join(sys.argv[1], "Career/src/challenges/zone%d.json" % z)
    if os.path.exists(p): n += len(json.load(open(p))["tracks"])
print(n)' "$data")
[ "$(wc -l <<<"$list")" = $((tracks * 2)) ] || fail "list: $(wc -l <<<"$list") lines for $tracks tracks"
grep -vqP '^[1-6]_[0-9]+_[12]\t[A-Za-z]+\tCareerChallenges/[A-Za-z]+$' <<<"$list" && fail "list: a bad line in: $list"
[ -z "$(cut -f1 <<<"$list" | sort | uniq -d)" ] || fail "list: an id twice"
head -n1 <<<"$list" | grep -q '^1_1_1	' || fail "list: not from 1_1_1: $list"
echo "ok: $tracks tracks, every line an id, a kind and a term"

# copy: a career folder beside its level sources and terms, to break one thing in.
copy() {
  rm -rf "$work/d" && mkdir -p "$work/d/Levels" "$work/d/Localization"
  cp -r "$data/Career" "$work/d/Career"
  cp -r "$data/Levels/src" "$work/d/Levels/src"
  cp "$data/Localization/en.json" "$work/d/Localization/"
  cp "$data/Career challenges Rewards.csv" "$work/d/"
}
# broken NAME PYTHON-EDIT TEXT...: the edit to zone 1's source fails the check, naming each text.
broken() {
  copy
  python3 - "$work/d/Career/src/challenges/zone1.json" <<PY
import json, sys
p = sys.argv[1]
j = json.load(open(p))
t = j["tracks"]
$2
json.dump(j, open(p, "w"))
PY
  local msg rc=0
  msg=$("$tool" generate --check "$work/d/Career" 2>&1) || rc=$?
  [ "$rc" = 1 ] || fail "$1: exit $rc"
  for want in "${@:3}"; do [[ "$msg" == *"$want"* ]] || fail "$1: no '$want' in: $msg"; done
  echo "ok: $1"
}
broken "an and with an avoid-crash child" \
  't[0]["challenges"][0] = {"kind": "And", "term": "AvoidCrash", "reward": 5, "challengeBlueprint1": {"kind": "Flip"}, "challengeBlueprint2": {"kind": "AvoidCrash"}}' \
  "1_1_1" "finish"
broken "an unknown kind" 't[1]["challenges"][1]["kind"] = "Teleport"' "1_2_2" "unknown kind"
broken "a stretch off the track" 't[3]["challenges"][1]["stretch"]["after"] = 5000' "1_4_2" "off the track"
broken "a water kind on a dry track" 't[0]["challenges"][1] = {"kind": "WaterDuration", "term": "ReachTotalWatertime", "duration": 2, "reward": 5}' \
  "1_1_2" "no water"
broken "a missing term" 't[2]["challenges"][0]["term"] = "FlyToTheMoon"' "1_3_1" "CareerChallenges/FlyToTheMoon"
broken "a missing reward" 'del t[2]["challenges"][1]["reward"]' "1_3_2" "reward"
broken "a scrub count" 't[5]["challenges"][1]["kind"] = "Scrub"' "1_6_2" "scrub"
broken "a lake to cross without touching the ground" \
  't[3]["challenges"][1]["trackChallengeBlueprint"] = {"kind": "AvoidGround", "failCondition": "AnyWheelTouch"}' \
  "1_4_2" "longer than a jump clears"
broken "an avoid-ice over a long ice run" \
  't[1]["challenges"][1] = {"kind": "AvoidMaterial", "term": "AvoidAllIce", "avoidPackedSnow": False, "avoidPowderSnow": False, "avoidIce": True, "avoidRamp": False, "reward": 5}' \
  "1_2_2" "avoids ice on forest_loop" "stretch ice1 (" "no jump clears"

# An ice patch on the drop behind First Tracks' ramp (lip at 170, edge at 173) to END, avoided by
# 1_1_2: the check passes it while the jump flies over it (to 20 m past the edge), else names it.
for case in "185 0" "195 1"; do
  read -r end want <<<"$case"
  copy
  python3 - "$work/d" "$end" <<'PY'
import json, sys
d, end = sys.argv[1], float(sys.argv[2])
p = d + "/Levels/src/forest_first_tracks.json"
level = json.load(open(p))
points = level["points"]
i = next(k for k, q in enumerate(points) if q["x"] == 173)
points[i]["material"] = "Ice"
points.insert(i + 1, {"x": end, "y": -3 - 5 * (end - 173) / 27, "material": "Packed"})
json.dump(level, open(p, "w"))
p = d + "/Career/src/challenges/zone1.json"
j = json.load(open(p))
j["tracks"][0]["challenges"][1] = {"kind": "AvoidMaterial", "term": "AvoidAllIce", "avoidPackedSnow": False,
                                   "avoidPowderSnow": False, "avoidIce": True, "avoidRamp": False, "reward": 5}
json.dump(j, open(p, "w"))
PY
  rc=0
  msg=$("$tool" generate "$work/d/Career" 2>&1) || rc=$?
  [ "$rc" = "$want" ] || fail "ice from 173 to $end: exit $rc: $msg"
  [ "$want" = 0 ] || [[ "$msg" == *"1_1_2: AvoidMaterial avoids ice on forest_first_tracks, whose stretch ice1 (173.0..195.0"* ]] ||
    fail "ice to $end: $msg"
  echo "ok: ice from 173 to $end behind the jump exits $rc"
done

# A lean time progresses (the lean input sets the rider's lean flag): it generates.
copy
python3 - "$work/d/Career/src/challenges/zone1.json" <<'PY'
import json, sys
p = sys.argv[1]
j = json.load(open(p))
j["tracks"][1]["challenges"][1] = {"kind": "RiderLeanDuration", "term": "LeanBackForTime", "leanType": "Left",
                                   "progressType": "Both", "duration": 2, "reward": 5}
json.dump(j, open(p, "w"))
PY
msg=$("$tool" generate "$work/d/Career" 2>&1) || fail "a lean time is refused: $msg"
echo "ok: a lean time generates"

copy
printf '\n' >> "$work/d/Career/CareerChallenges.json"
msg=$("$tool" generate --check "$work/d/Career" 2>&1) && fail "an edited asset checks"
[[ "$msg" == *"CareerChallenges.json differs"* ]] || fail "an edited asset: $msg"
"$tool" generate "$work/d/Career" || fail "generate"
cmp -s "$work/d/Career/CareerChallenges.json" "$data/Career/CareerChallenges.json" || fail "generate: not the shipped bytes"
cmp -s "$work/d/Career challenges Rewards.csv" "$data/Career challenges Rewards.csv" || fail "generate: other rewards"
echo "ok: generate writes the shipped bytes"

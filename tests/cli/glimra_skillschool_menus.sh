#!/usr/bin/env bash
# The skill school's menus as a player meets them, in order on one fresh data folder D:
#   open   the skill menu's unlock chain; opening a skill offline fails (its pack request finds no
#          backend): the error popup, the tracks menu closed;
#   video  the lesson played in the developer menu's tracks menu: playing with the subtitle of its
#          time, then seen with the first track open; two moments of it differ in the panel, and
#          the subtitle shows once (the lesson's picture carries none of its own);
#   claim  Leaning's three tracks raced and won, its reward claimed once (a rerun changes no
#          count), and Braking unlocked;
# and, on a folder of its own, the about popup's link recorded instead of opened.
#   glimra_skillschool_menus.sh GLIMRA USERDATA PNG_REGION_DIFF CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 regiondiff=$3 data=$(cd "$4" && pwd) fixtures=$(cd "$5" && pwd) work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"
D=$work/D
F=$fixtures
game=("$glimra" --headless --content-dir "$data")

# Check 1: the unlock chain and the pack request offline.
run open --data-dir "$D" --dev-menu DrillyardSkillMenu --input "$F/open.txt"
has open "skill Drillyard_Skill_Leaning unlocked marks 0/3"
has open "skill Drillyard_Skill_Braking locked marks 0/3"
stack=$(grep '^menus MainMenu DrillyardSkillMenu |' "$work/open.out" || true)
[ -n "$stack" ] || fail "open: no stack line: $(cat "$work/open.out")"
grep -q GenericErrorPopup <<<"$stack" || fail "open: no error popup: $stack"
if grep -q DrillyardTracksMenu <<<"$stack"; then fail "open: the tracks menu stayed: $stack"; fi

# Check 2: the lesson, its subtitle at 5 s, then the first track open.
run video --data-dir "$D" --dev-menu DevSkillSchool --input "$F/video.txt"
line=$(grep '^video ' "$work/video.out" || true)
[[ "$line" =~ ^video\ playing\ ([0-9.]+)/ ]] || fail "video: $line"
at=${BASH_REMATCH[1]}
awk -v t="$at" 'BEGIN { exit !(t >= 4.5 && t <= 5.5) }' || fail "video: printed at $at s, not about 5: $line"
# The subtitle on screen is the en.srt block of that time.
srt=$data/Subtitles/Drillyard_Skill_Leaning/en.srt
expected=$(awk -v t="$at" 'BEGIN { RS=""; FS="\n" } {
  split($2, a, " --> "); gsub(",", ".", a[1]); gsub(",", ".", a[2]);
  split(a[1], s, ":"); split(a[2], e, ":");
  from = s[1] * 3600 + s[2] * 60 + s[3]; to = e[1] * 3600 + e[2] * 60 + e[3];
  if (t >= from && t < to) { text = $3; for (i = 4; i <= NF; i++) text = text " " $i; print text } }' \
  <(tr -d '\r' <"$srt"))
[ -n "$expected" ] || fail "video: en.srt has no block at $at s"
[[ "$line" == *" subtitle $expected" ]] || fail "video: \"$line\" lacks the subtitle \"$expected\""
has video "skill Drillyard_Skill_Leaning video seen cards 1/3 reward locked"
# Two moments of the lesson differ in its panel.
for t in 4 6; do
  printf '1 click Drillyard_Skill_Leaning\n2 click PlayPause\n%s print video\n' $((t + 1)) >"$work/at$t.txt"
  cp -r "$D" "$work/D$t"  # the teacher's first lesson already seen
  run "at$t" --data-dir "$work/D$t" --dev-menu DevSkillSchool --input "$work/at$t.txt" --screenshot "$work/at$t.png"
  png_ok "$work/at$t.png" || fail "at$t: no 1280x720 screenshot"
done
changed=$("$regiondiff" "$work/at4.png" "$work/at6.png" 60 220 570 420 24)
[ "$changed" -gt 2000 ] || fail "the panel hardly changed between 4 and 6 s: $changed pixels"
# The subtitle shows once, in the panel's own labels: the lesson's picture under the controls row
# carries no second, warm-coloured copy of it.
copies=$(PYTHONPATH="$(dirname "$0")/../tools" python3 - "$work/at6.png" <<'PY'
import sys
from pngread import load
w, h, bpp, rows = load(sys.argv[1])
print(sum(1 for y in range(472, 502) for x in range(90, 380)
          if rows[y][x * bpp] > 60 and rows[y][x * bpp] - rows[y][x * bpp + 2] > 12))
PY
)
[ "$copies" -lt 50 ] || fail "a second copy of the subtitle under the controls at 6 s: $copies warm pixels"

# Check 4's claim: Leaning's three tracks won, the reward claimed once.
for n in 1 2 3; do
  run "race$n" --data-dir "$D" --dev-mode skill Drillyard_Skill_Leaning "$n" --input "$F/Drillyard_Skill_Leaning_$n.txt"
  has "race$n" "completed yes"
done
run claim --data-dir "$D" --dev-menu DevSkillSchool --input "$F/claim.txt"
grep -q "^skill Drillyard_Skill_Leaning .* reward claimed$" "$work/claim.out" || fail "claim: $(cat "$work/claim.out")"
items=$(python3 -c 'import json,sys
for s in json.load(open(sys.argv[1]))["skills"]:
  if s["skillID"] == "Drillyard_Skill_Leaning": print("\n".join(s["rewardKey"]))' "$data/Drillyard/Skills.json")
[ -n "$items" ] || fail "Leaning has no reward items"
"$userdata" wallet "$D" show >"$work/wallet1.txt" || fail "wallet show: $(cat "$work/wallet1.txt")"
for item in $items; do
  [ "$(grep -cw -- "$item" "$work/wallet1.txt")" -eq 1 ] || fail "wallet: $item not listed once: $(cat "$work/wallet1.txt")"
done
run claim2 --data-dir "$D" --dev-menu DevSkillSchool --input "$F/claim.txt"
grep -q "reward claimed$" "$work/claim2.out" || fail "claim rerun: $(cat "$work/claim2.out")"
"$userdata" wallet "$D" show >"$work/wallet2.txt"
cmp -s "$work/wallet1.txt" "$work/wallet2.txt" || fail "a rerun changed the wallet: $(diff "$work/wallet1.txt" "$work/wallet2.txt")"
run open2 --data-dir "$D" --dev-menu DrillyardSkillMenu --input "$F/open.txt"
has open2 "skill Drillyard_Skill_Braking unlocked marks 0/3"

# The about popup's sign-up link, recorded instead of opened in a headless run.
printf '1 click DrillyardLogo\n2 click SignUpButton\n2.5 print\n' >"$work/about.txt"
run about --data-dir "$work/A" --dev-menu DrillyardSkillMenu --input "$work/about.txt"
has about "menus MainMenu DrillyardSkillMenu | popups DrillyardAboutPopup"
grep -q '"url":"https://' "$work/A/opened-urls.jsonl" || fail "about: nothing recorded"
echo "ok"

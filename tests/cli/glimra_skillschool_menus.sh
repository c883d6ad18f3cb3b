#!/usr/bin/env bash
# The skill school's menus as a player meets them, on one fresh data folder D:
#   open   the skill menu's unlock chain; opening a skill fails (its pack request is switched
#          off) with the error popup and the tracks menu closed; the about popup's link recorded;
#   glimra_skillschool_menus.sh GLIMRA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 data=$(cd "$2" && pwd) fixtures=$(cd "$3" && pwd) work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"
D=$work/D
G() { "$glimra" --headless --data-dir "$D" --content-dir "$data" "$@"; }
run() {  # name, args...
  local name=$1
  shift
  set +e
  G "$@" >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "$name: exit $rc: $(cat "$work/$name.out") $(tail -5 "$work/$name.err")"
}

run open --dev-menu DrillyardSkillMenu --input "$fixtures/open.txt"
grep -qxF "skill Drillyard_Skill_Leaning unlocked marks 0/3" "$work/open.out" || fail "open: $(cat "$work/open.out")"
grep -qxF "skill Drillyard_Skill_Braking locked marks 0/3" "$work/open.out" || fail "open: $(cat "$work/open.out")"
stack=$(grep '^menus MainMenu DrillyardSkillMenu |' "$work/open.out" || true)
[ -n "$stack" ] || fail "open: no stack line: $(cat "$work/open.out")"
grep -q GenericErrorPopup <<<"$stack" || fail "open: no error popup: $stack"
! grep -q DrillyardTracksMenu <<<"$stack" || fail "open: the tracks menu stayed: $stack"

# The about popup's sign-up link, recorded instead of opened in a headless run.
printf '1 click DrillyardLogo\n2 click SignUpButton\n2.5 print\n' >"$work/about.txt"
run about --dev-menu DrillyardSkillMenu --input "$work/about.txt"
grep -qxF "menus MainMenu DrillyardSkillMenu | popups DrillyardAboutPopup" "$work/about.out" ||
  fail "about: $(cat "$work/about.out")"
grep -q '"url":"https://' "$D/opened-urls.jsonl" || fail "about: nothing recorded: $(cat "$D/opened-urls.jsonl" 2>&1)"
echo "ok"

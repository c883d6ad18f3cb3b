#!/usr/bin/env bash
# The update prompt as the main menu shows it, from the prompts' developer menu: a remote reward
# of 5000 is offered as 1000 and recorded as offered for the remote version; a required update
# has no not-now button.
#   glimra_update_prompt.sh GLIMRA GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
D="$work/D"
mkdir -p "$D"
game=("$glimra" --headless --content-dir "$content" --data-dir "$D")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
printf '3 click Update\n4 print\n4.5 print texts\n' >"$work/update.txt"

echo '{"update_popup_version":"9.9.9","update_popup_reward_hc":"5000"}' >"$D/remote-config.json"
run offered --dev-menu DevPrompts --input "$work/update.txt" --frames 360
grep -qx 'menus MainMenu DevPrompts | popups PleaseUpdatePopup' "$work/offered.out" ||
  fail "no update prompt: $(grep '^menus' "$work/offered.out")"
grep -qx 'text Reward <sprite name=currency hard> 1000' "$work/offered.out" ||
  fail "the reward label: $(grep '^text' "$work/offered.out")"
grep -q '^text .* Not now$' "$work/offered.out" ||
  fail "no not-now button: $(grep '^text' "$work/offered.out")"
"$userdata" dump "$D" >"$work/dump.out" 2>&1 || fail "dump: $(cat "$work/dump.out")"
grep '^Profile' "$work/dump.out" | grep -q '"receivedUpdateRewards":{"9.9.9":false}' ||
  fail "the offer was not recorded: $(grep '^Profile' "$work/dump.out")"

echo '{"update_popup_version":"9.9.9","update_popup_forced":"true"}' >"$D/remote-config.json"
run forced --dev-menu DevPrompts --input "$work/update.txt" --frames 360
grep -qx 'menus MainMenu DevPrompts | popups PleaseUpdatePopup' "$work/forced.out" ||
  fail "no required update prompt: $(grep '^menus' "$work/forced.out")"
! grep -q '^text .* Not now$' "$work/forced.out" || fail "a required update has a not-now button: $(grep '^text' "$work/forced.out")"
echo "ok: the update prompt"

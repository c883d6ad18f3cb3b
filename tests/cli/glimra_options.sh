#!/usr/bin/env bash
# The options popup: opened by the main menu's top bar; the master volume muting, the graphics
# keys written on back and kept for the next run; the controls page's default and mirrored
# layouts and a dragged throttle kept for the next run; the redeem code's marks and its switched-off
# request ending in the error popup with nothing stored:
#   glimra_options.sh GLIMRA GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 source=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"

D="$work/D"
run_exits terms 0 "$glimra" --headless --data-dir "$D" --frames 300 --input "$source/tests/fixtures/startup/accept_terms.txt"

script() { printf '%s\n' "$@" >"$work/$name.txt"; }
play() {  # NAME ARGS...: the script $work/NAME.txt on D
  local n=$1
  shift
  run_exits "$n" 0 "$glimra" --headless --data-dir "$D" --input "$work/$n.txt" "$@"
}

# From the main menu's own top bar: the options button opens the popup on its main page.
name=topbar script "2.0 click OptionsButton" "2.6 print options" "2.7 print"
play topbar --frames 400
grep -q "^options Main version Game version [0-9.]* account on " "$work/topbar.out" ||
  fail "topbar: $(cat "$work/topbar.out") $(tail -5 "$work/topbar.err")"
has topbar "menus MainMenu | popups OptionsPopup"

name=settings script "0.5 click SettingsButton" "0.9 set MasterSlider 0" "1.0 print options" \
  "1.1 set FXAAToggle 1" "1.2 set TrackDetailsDropdown 1" "1.3 print graphics" "1.4 click BackButton" \
  "1.8 print options"
play settings --dev-menu OptionsPopup
grep -q "^options Settings .* muted yes$" "$work/settings.out" || fail "settings: $(cat "$work/settings.out")"
grep -q "^options Main " "$work/settings.out" || fail "settings: back did not reach the main page"
has settings "graphics quality 1 sled 1 particles 3 track 1 colour on fxaa on"
dump=$("$userdata" dump "$D" 2>/dev/null)
for key in '"audioMasterVolume":0' '"generalDisableSound":true' '"graphicsFXAA":true' '"graphicsTrackDetails":1'; do
  grep -q "$key" <<<"$dump" || fail "settings: no $key in the dump"
done
name=again script "0.5 print graphics" "0.6 print options"
play again --dev-menu OptionsPopup
has again "graphics quality 1 sled 1 particles 3 track 1 colour on fxaa on"
grep -q " muted yes$" "$work/again.out" || fail "again: $(cat "$work/again.out")"

name=controls script "0.5 click ControlsButton" "0.9 click DefaultButton" "1.3 print controls" \
  "1.4 click MirrorButton" "1.8 print controls" "1.9 click DefaultButton" "2.3 drag ThrottleCopy 200 0" \
  "3.0 print controls" "3.1 click BackButton"
play controls --dev-menu OptionsPopup
out=$(grep -E '^(control|mirrored) ' "$work/controls.out" | head -16)
expected="control restart 760 670
control throttle -530 160
control brake -680 310
control nitro -730 120
control rewind 760 855
control stick 605 235
control aid 480 590
mirrored no autothrottle off
control restart 760 670
control throttle 530 160
control brake 680 310
control nitro 730 120
control rewind -760 670
control stick -605 235
control aid -480 590
mirrored yes autothrottle off"
[ "$out" = "$expected" ] || fail "controls: got
$out"
grep -E '^control throttle ' "$work/controls.out" | tail -1 | grep -qxF "control throttle -330 160" ||
  fail "controls: the drag: $(cat "$work/controls.out")"
name=kept script "0.5 click ControlsButton" "0.9 print controls"
play kept --dev-menu OptionsPopup
has kept "control throttle -330 160"

keys() { for k in "$@"; do printf '%s key down %s\n%s key up %s\n' "${k%@*}" "${k#*@}" "${k%@*}5" "${k#*@}"; done; }
{
  printf '0.5 click RedeemCodeButton\n1.0 click ConfirmInput\n1.2 text ABC 12\n'
  keys 1.4@Return
  printf '1.7 print redeem\n1.9 click ConfirmInput\n'
  keys 2.0@Backspace 2.1@Backspace 2.2@Backspace 2.3@Backspace 2.4@Backspace 2.5@Backspace
  printf '2.7 text ABC-12\n'
  keys 2.9@Return
  printf '3.2 print redeem\n3.3 click EnterCodeButton\n4.2 print\n4.3 print redeem\n4.4 print texts\n'
} >"$work/redeem.txt"
play redeem --dev-menu OptionsPopup
has redeem "redeem Code enter Disabled mark chars"
has redeem "redeem Code enter Positive mark none"
has redeem "menus MainMenu | popups OptionsPopup RedeemCodePopup GenericErrorPopup"
has redeem "text Title Error"
has redeem "Zarnnet requests are disabled in Glimra."
if grep -q "ABC-12" <<<"$("$userdata" dump "$D" 2>/dev/null)"; then fail "redeem: the code was stored"; fi
# The referral page on the developer referral list pays every referral not yet claimed, the last
# table row past the table: 3 with 1 claimed pays 20 + 30, 8 with none claimed 485.
referrals() {  # NAME REFERRALS CLAIMED
  local dir="$work/$1"
  run_exits "$1-terms" 0 "$glimra" --headless --data-dir "$dir" --frames 300 \
    --input "$source/tests/fixtures/startup/accept_terms.txt"
  printf '0.5 click Referrals\n0.6 text %s\n0.8 click Claimed\n0.9 text %s\n1.5 click ClaimButton\n2.0 print referrals\n' \
    "$2" "$3" >"$work/$1.txt"
  run_exits "$1" 0 "$glimra" --headless --data-dir "$dir" --dev-menu DevReferralList --input "$work/$1.txt"
  "$userdata" wallet "$dir" show 2>/dev/null
}
grep -q "hard 60 earned=60" <<<"$(referrals three 3 1)" || fail "referrals 3/1: $(cat "$work/three.out")"
grep -q "hard 495 earned=495" <<<"$(referrals eight 8 0)" || fail "referrals 8/0: $(cat "$work/eight.out")"
echo "ok"

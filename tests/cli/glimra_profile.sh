#!/usr/bin/env bash
# The profile popup as a player reaches it: a folder signed in as gp-ana with recorded statistics
# and 40 experience; the top bar's mini profile opens the popup on its statistics page; the rider,
# the sled page and the close button. Another user's profile (bea, by id) shows dashes for the
# currency rows and no achievements toggle. Last, the own country button sets a flag.
#   glimra_profile.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "profile-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"
D="$work/D" B="$work/B"
"$userdata" sync "$B" --backend "$backend" --player bea --signin-key-file "$key" >"$work/bea.out" 2>&1 ||
  fail "sync bea: $(cat "$work/bea.out")"
bea=$(jq -r 'select(.userId != null) | .userId' "$work/L" | tail -n1)
[ -n "$bea" ] || fail "no id of bea in the request log"
stats='{"timePlayed":125.7,"totalAttempts":3,"crashes":4,"distanceTraveled":2500,"backflips":2,"frontflips":1}'
"$userdata" sync "$D" --backend "$backend" --player gp-ana --signin-key-file "$key" --set Stats+Data "$stats" \
  >"$work/sync.out" 2>&1 || fail "sync: $(cat "$work/sync.out")"
"$userdata" progression "$D" add-xp 40 >"$work/xp.out" 2>&1 || fail "add-xp: $(cat "$work/xp.out")"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
run own --input "$fixtures/profile/open.txt" --frames 600
out="$work/own.out"
grep -q '^menus MainMenu | popups ProfilePopup$' "$out" || fail "the mini profile opened no profile: $(grep '^menus' "$out")"
grep -q '^profile gp-ana country none zone 1 track 1 xp 60 XP to level 2 slider 0.4 page summary frame none$' "$out" ||
  fail "the profile line: $(grep '^profile' "$out")"
for line in "stat 1 2 1 3" "stat 4 2.5 1.6" "stat 7 41.9" "stat 8 1.9" "stat 9 1.6" "stat 10 1.4" "stat 11 1.2" \
  "stat 19 0.00 %" "stat 35 - 0"; do
  grep -qxF "$line" "$out" || fail "no '$line': $(grep '^stat' "$out")"
done
! grep -q '^stat 12 ' "$out" || fail "the hidden row 12 is shown"

# The rider: dressed in the frames after, its body type flipped and saved, the camera zoomed out.
printf '%s\n' "4.5 click PlayerMiniProfile" "7 print profile" "7.5 click ChangeGenderMaleButton" "8 click ZoomButton" \
  "9 print profile" >"$work/rider.txt"
run rider --input "$work/rider.txt" --frames 600
out="$work/rider.out"
grep -q '^profile gender male newframes off picture [^ ]* rider [a-z]* zoom in$' "$out" ||
  fail "the rider first: $(grep '^profile gender' "$out")"
grep -q '^profile gender female newframes off picture [^ ]* rider dressed zoom out$' "$out" ||
  fail "the rider after: $(grep '^profile gender' "$out")"
"$userdata" dump "$D" >"$work/dump.out" 2>&1 || fail "dump: $(cat "$work/dump.out")"
[ "$(grep '^Equipment+Data ' "$work/dump.out" | cut -d' ' -f6- | jq -r '.rider.isMale')" = false ] ||
  fail "the saved body type: $(grep '^Equipment ' "$work/dump.out" | cut -c1-200)"

# The sled page from its tab and back, then the close button.
printf '%s\n' "4.5 click PlayerMiniProfile" "6 click SledTab" "7 print profile" "7.5 click ProfileTab" "8.5 print profile" \
  "9 click CloseButton" "10 print" >"$work/sled.txt"
run sled --input "$work/sled.txt" --frames 660
out="$work/sled.out"
[ "$(grep -o ' page [a-z]* ' "$out" | tr -d ' ' | tr '\n' ,)" = pagesled,pagesummary, ] ||
  fail "the pages: $(grep '^profile ' "$out")"
grep -q '^menus MainMenu | popups$' "$out" || fail "the close button kept the profile: $(grep '^menus' "$out")"

run other --dev-menu ProfilePopup --profile-user "$bea" --input "$fixtures/profile/other.txt" --frames 720
out="$work/other.out"
grep -q '^profile - country none zone 1 track 1 ' "$out" || fail "bea's profile: $(grep '^profile' "$out")"
for line in "stat 17 -" "stat 18 -"; do
  grep -qxF "$line" "$out" || fail "no '$line': $(grep '^stat' "$out")"
done
printf '3 click AchievementsTab\n' >"$work/tab.txt"
run_exits tab 1 "${game[@]}" --dev-menu ProfilePopup --profile-user "$bea" --input "$work/tab.txt" --frames 300
grep -q 'click AchievementsTab: no active object' "$work/tab.out" "$work/tab.err" ||
  fail "another user's profile has an achievements toggle: $(tail -3 "$work/tab.err")"
# On a Swedish device the own profile's country button chooses Sweden: the flag shows at once, and
# again when the profile opens next.
printf '%s\n' "4.5 click PlayerMiniProfile" "6.5 print profile" "7 click ChangeCountryButton" "8.5 click ContinueButton" \
  "10 print profile" "10.5 click CloseButton" "11.5 click PlayerMiniProfile" "14 print profile" >"$work/flag.txt"
LC_ALL=sv_SE.UTF-8 run flag --input "$work/flag.txt" --frames 900
[ "$(grep '^profile flag ' "$work/flag.out" | tr '\n' ,)" = "profile flag none,profile flag SE shown,profile flag SE shown," ] ||
  fail "the flag: $(grep '^profile flag\|^nation\|^menus' "$work/flag.out")"
[ "$(grep -c '^profile gp-ana country Sweden ' "$work/flag.out")" = 2 ] || fail "the country: $(grep '^profile gp' "$work/flag.out")"
echo "ok: the profile popup from the main menu"

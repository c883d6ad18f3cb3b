#!/usr/bin/env bash
# The picture popup as a player reaches it: the own profile from the top bar's mini profile, its
# picture button. With two frames owned the frame arrows show; the next frame confirmed goes up
# to the backend and shows in the profile. With the backend gone the upload fails: the spinner
# closes, the popup stays and the error popup says why.
#   glimra_avatar.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "avatar-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"
D="$work/D" O="$work/O"
"$userdata" sync "$O" --backend "$backend" --player gp-ola --signin-key-file "$key" >"$work/ola.out" 2>&1 ||
  fail "sync ola: $(cat "$work/ola.out")"
"$userdata" sync "$D" --backend "$backend" --player gp-ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"
"$userdata" wallet "$D" grant frost_frame 1 >/dev/null || fail "grant frost_frame"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300

printf '%s\n' "4.5 click PlayerMiniProfile" "6.5 click ChangeAvatarButton" "8 print avatar" \
  "8.5 click FrameRightButton" "9.5 print avatar" "10 click ConfirmButton" "12 print" "12.5 print profile" >"$work/frame.txt"
run frame --input "$work/frame.txt" --frames 840
out="$work/frame.out"
grep -qx 'avatar frames on owned 2 changed no frame none' "$out" || fail "opened: $(grep '^avatar' "$out")"
grep -qx 'avatar frames on owned 2 changed no frame frost_frame' "$out" || fail "next frame: $(grep '^avatar' "$out")"
grep -q '^menus MainMenu | popups ProfilePopup$' "$out" || fail "confirm kept a popup: $(grep '^menus' "$out")"
grep -q '^profile gp-ana .* frame frost_frame$' "$out" || fail "the profile's frame: $(grep '^profile' "$out")"
grep -q 'frost_frame' "$work/L" || fail "no frame upload in the request log"

# One owned frame: no frame arrows.
game=("$glimra" --headless --content-dir "$content" --data-dir "$O" --backend "$backend")
run oterms --input "$fixtures/startup/accept_terms.txt" --frames 300
printf '%s\n' "4.5 click PlayerMiniProfile" "6.5 click ChangeAvatarButton" "8 print avatar" >"$work/one.txt"
run one --input "$work/one.txt" --frames 540
grep -qx 'avatar frames off owned 1 changed no frame none' "$work/one.out" || fail "one frame: $(grep '^avatar' "$work/one.out")"

# The backend gone: the upload fails.
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
printf '%s\n' "4.5 click PlayerMiniProfile" "6.5 click ChangeAvatarButton" "8.5 click FrameLeftButton" \
  "9.5 click ConfirmButton" "14 print" >"$work/fail.txt"
run fail --input "$work/fail.txt" --frames 900
grep -q '^menus MainMenu | popups ProfilePopup ChangeAvatarPopup GenericErrorPopup$' "$work/fail.out" ||
  fail "after the failed upload: $(grep '^menus' "$work/fail.out")"
echo "ok: the picture popup from the profile"

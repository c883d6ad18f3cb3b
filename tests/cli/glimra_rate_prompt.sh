#!/usr/bin/env bash
# The rate prompt as the first place of a career race asks for it: a signed-in folder with career
# zone 1 won and three tracks of zone 2 done gets the first prompt at once, counted in the
# profile; asking again in the same run shows nothing. Feedback of nine characters is not sent;
# ten characters are, with their text.
#   glimra_rate_prompt.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA GLIMRA_CAREER SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 career=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "rate-prompt-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"

# folder NAME PLAYER: career zone 1 won and three tracks of zone 2, signed in as PLAYER.
folder() {
  local d="$work/$1" t
  for t in 1 2 3 4 5 6 7 8 9; do
    "$career" win "$d" 1 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win 1 $t: $(cat "$work/win.out")"
  done
  for t in 1 2 3; do
    "$career" win "$d" 2 "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win 2 $t: $(cat "$work/win.out")"
  done
  "$userdata" sync "$d" --backend "$backend" --player "$2" --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
    fail "sync $1: $(cat "$work/sync.out")"
}
folder D ana
folder E bea

# feedback NAME TEXT: the prompt, its no button, TEXT typed and sent, the thank-you alert closed,
# then the prompt asked for again.
feedback() {
  printf '%s\n' "3 click RateUs" "4 print" "4.5 click NoButton" "5 click FeedbackInput" "5.5 text $2" \
    "6.5 click SendButton" "7.5 print" "8 click OkButton" "9 click RateUs" "10 print" >"$work/$1.txt"
  game=("$glimra" --headless --content-dir "$content" --data-dir "$work/$1" --backend "$backend")
  run "$1terms" --input "$fixtures/startup/accept_terms.txt" --frames 300
  run "$1" --dev-menu DevPrompts --input "$work/$1.txt" --frames 900
  local out="$work/$1.out"
  [ "$(grep -c '^menus' "$out")" = 3 ] || fail "$1: $(grep '^menus' "$out")"
  [ "$(grep '^menus' "$out" | sed -n 1p)" = "menus MainMenu DevPrompts | popups RateUsPopup" ] ||
    fail "$1: the first place asked for no prompt: $(grep '^menus' "$out")"
  [ "$(grep '^menus' "$out" | sed -n 2p)" = "menus MainMenu DevPrompts | popups AlertPopup" ] ||
    fail "$1: no thank-you alert: $(grep '^menus' "$out")"
  [ "$(grep '^menus' "$out" | sed -n 3p)" = "menus MainMenu DevPrompts | popups" ] ||
    fail "$1: a second prompt in one run: $(grep '^menus' "$out")"
  "$userdata" dump "$work/$1" >"$work/$1.dump" 2>&1 || fail "dump $1: $(cat "$work/$1.dump")"
  grep '^Profile' "$work/$1.dump" | grep -q '"rateUsPromptDisplayCountThisYear":1' ||
    fail "$1: the showing was not counted: $(grep '^Profile' "$work/$1.dump")"
}
feedback D 123456789
! grep -q '"path":"sendfeedback"' "$work/L" || fail "nine characters were sent"
feedback E 1234567890
[ "$(grep -c '"path":"sendfeedback"' "$work/L")" = 1 ] || fail "ten characters were not sent once"
grep '"path":"sendfeedback"' "$work/L" | grep -q '"message":"1234567890"' || fail "the sent text: $(grep sendfeedback "$work/L")"
echo "ok: the rate prompt after a first place"

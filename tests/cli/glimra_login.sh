#!/usr/bin/env bash
# Signing in through the login popup on a live glimra-server: a new Google Play player names the
# account (a short name refused, hints for bad ones), an existing account's warning confirmed and
# declined from the main menu's login button, a game service without an id and a cancelled
# provider sign-in.
#   glimra_login.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "login-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"
game=("$glimra" --headless --content-dir "$content" --backend "$backend" --signin-key-file "$key")
U() { "$userdata" "$@" >>"$work/U.out" 2>>"$work/U.err" || fail "glimra-userdata $*: $(tail -3 "$work/U.err")"; }
# fresh_data NAME: a data folder past the terms, as a player's first start leaves it.
fresh_data() {
  run "terms-$1" --data-dir "$work/$1" --input "$fixtures/startup/accept_terms.txt" --frames 300
}
game_service() { printf '%s' "$2" >"$work/$1/game-service.json"; }

# A new player: the suggestion erased, "ab" too short, then "ana_racer" created.
fresh_data D
game_service D '{"available":true,"authenticated":true,"playerId":"gp-ana","name":"Ana"}'
: >"$work/L"
run new --data-dir "$work/D" --dev-menu LoginPopup --input "$fixtures/accounts/login_new.txt" --frames 700
has new "login CreateAccount title Popup/Login/CreateAccount create on hints none reclaim hidden"
has new "login CreateAccount title Popup/Login/CreateAccount create off hints short reclaim hidden"
has new "login none"
[ -s "$work/D/credential.glmx" ] || fail "no credential file after creating the account"
paths=$(jq -r .path "$work/L" | awk '!seen[$0]++' | grep -v '^getservertime$' | tr '\n' ' ')
[ "$paths" = "getusernamesuggestion isconnected isusernameavailable login/googleplay updateuser glimra/getuserdataupdates glimra/setuserdata " ] ||
  fail "the requests: $paths"
named=$(jq -r 'select(.path=="updateuser") | .data.username' "$work/L")
[ "$named" = ana_racer ] || fail "named \"$named\", not ana_racer"
! grep -q '"uploaduseravatar"' "$work/L" || fail "the default picture was uploaded"

# The hints for other names typed: characters not allowed, and too long.
hints() {
  fresh_data "H$1"
  game_service "H$1" "{\"available\":true,\"authenticated\":true,\"playerId\":\"gp-h$1\",\"name\":\"H\"}"
  sed "s/^5 text ab$/5 text $2/" "$fixtures/accounts/login_new.txt" | sed '/^5.6 /,$d' >"$work/hints$1.txt"
  run "hints$1" --data-dir "$work/H$1" --dev-menu LoginPopup --input "$work/hints$1.txt" --frames 400
  has "hints$1" "login CreateAccount title Popup/Login/CreateAccount create off hints $3 reclaim hidden"
}
hints 1 "ab c" chars
hints 2 abcdefghijklmnop long

# An existing account: bea's progress on the server, met on a fresh device.
U init "$work/D0"
U wallet "$work/D0" earn soft 250
U wallet "$work/D0" earn hard 40
U wallet "$work/D0" grant bike_1 1
U wallet "$work/D0" grant bike_2 1
U equip "$work/D0" engine_t2_common
U sync "$work/D0" --backend "$backend" --signin-key-file "$key" --player gp-bea --set Stats+Data \
  '{"totalAttempts":42,"timePlayed":3725.6}'
bea_id=$(jq -r 'select(.path=="glimra/setuserdata") | .userId' "$work/L" | tail -n1)
bea='{"available":true,"authenticated":true,"playerId":"gp-bea","name":"Bea"}'
fresh_data D2
game_service D2 "$bea"
run existing --data-dir "$work/D2" --input "$fixtures/accounts/login_existing.txt" --frames 900
for line in "warning user gp-bea" "Snowmobiles owned: 2" "Time played: 1h 2m 5s" "Races started: 42" "Silver: 250" \
  "Gold: 40" "login none"; do
  has existing "$line"
done
grep -q '^menus MainMenu |' "$work/existing.out" || fail "not back in the main menu: $(grep '^menus' "$work/existing.out")"
"$userdata" wallet "$work/D2" show 2>/dev/null | grep -q '^soft 250 ' || fail "the wallet was not replaced"
[ -s "$work/D2/credential.glmx" ] || fail "no credential file after confirming"

# Bea's picture asked for two rows: she has none, so the backend is asked once and nothing fetched.
fresh_data D6
seen=$(wc -l <"$work/L")
printf '4 print\n' >"$work/avatars.txt"
run avatars --data-dir "$work/D6" --dev-menu DevAvatars --dev-users "$bea_id,$bea_id" --input "$work/avatars.txt" \
  --frames 300
asked=$(tail -n +"$((seen + 1))" "$work/L" | jq -r .path | grep -c '^getuseravatar$' || true)
[ "$asked" = 1 ] || fail "getuseravatar asked $asked times for two rows of one user"
[ -z "$(find "$work/D6" -name "$bea_id.png")" ] || fail "a picture was kept for a user without one"

# Declined: nobody signed in, the device's data as it was.
fresh_data D3
game_service D3 "$bea"
before=$("$userdata" wallet "$work/D3" show 2>/dev/null)
run decline --data-dir "$work/D3" --input "$fixtures/accounts/login_decline.txt" --frames 500
has decline "Silver: 250"
has decline "login Login title Popup/Login/Login create off hints none reclaim hidden"
has decline "warning hidden"
[ ! -e "$work/D3/credential.glmx" ] || fail "a credential file after declining"
[ "$("$userdata" wallet "$work/D3" show 2>/dev/null)" = "$before" ] || fail "the wallet changed after declining"

# A game service that has no id yet: the error screen with its text.
fresh_data D4
game_service D4 '{"available":true,"authenticate":"noId"}'
sed 's/PROVIDER/GooglePlayButton/' "$fixtures/accounts/login_provider.txt" >"$work/noid.txt"
run noid --data-dir "$work/D4" --input "$work/noid.txt" --frames 400
grep -q '^login Error ' "$work/noid.out" || fail "no error screen: $(grep '^login' "$work/noid.out")"
grep -qF "Your Google Play identifier is loading, please try again." "$work/noid.out" || fail "the error text: $(cat "$work/noid.out")"

# The provider's sign-in cancelled: back on the login screen.
fresh_data D5
printf '{"userId":"g-cat","email":"cat@example.invalid","outcome":"cancel"}' >"$work/D5/provider-signin.json"
sed 's/PROVIDER/GoogleSignInButton/' "$fixtures/accounts/login_provider.txt" >"$work/cancel.txt"
run cancel --data-dir "$work/D5" --input "$work/cancel.txt" --frames 400
has cancel "login Login title Popup/Login/Login create off hints none reclaim hidden"
echo "ok: signing in through the login popup"

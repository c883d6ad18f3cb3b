#!/usr/bin/env bash
# The options popup's account page and the account deletion on a live glimra-server: a folder
# signed in as gp-ana (the server's database inside it, beside a file of the player's own) sees
# a full account; the deletion pages want the exact word and a 10 second wait, the backend
# deletes the account with the device's advertising id, and only the game's own files leave the
# folder. A player signed in to nobody sets the social switches, then deletes without a request.
#   glimra_account.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "account-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
D="$work/D"
mkdir -p "$D"
F="$D/server.sqlite"
start_server "$server" "$F" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"
"$userdata" sync "$D" --backend "$backend" --player gp-ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"
ana=$(jq -r 'select(.userId != null) | .userId' "$work/L" | tail -n1)
[ -n "$ana" ] || fail "no id of ana in the request log"
game=("$glimra" --headless --content-dir "$source/data" --data-dir "$D" --backend "$backend" --signin-key-file "$key")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300
echo "the player's own" >"$D/keep.txt"
uuid=3f2a8c1e-5b7d-4e9f-8a6b-2c4d6e8f0a1b
echo "$uuid" >"$D/advertising-id"
[ -s "$D/credential.glmx" ] || fail "the sync left no credential"

keys() { for k in "$@"; do printf '%s key down %s\n%s key up %s\n' "${k%@*}" "${k#*@}" "${k%@*}5" "${k#*@}"; done; }
{
  printf '0.5 click AccountButton\n0.8 print account\n1.0 click DeleteAccountButton\n1.4 print delete\n'
  printf '1.5 click ContinueButton\n1.8 click ConfirmInput\n2.0 text delete\n2.2 print delete\n'
  keys 2.3@Backspace 2.4@Backspace 2.5@Backspace 2.6@Backspace 2.7@Backspace 2.8@Backspace
  printf '3.0 text DELETE\n3.2 print delete\n3.5 click ConfirmDeleteButton\n3.7 print delete\n'
  printf '13.4 print delete\n13.6 print delete\n14.0 click ExtraConfirmButton\n15.5 print delete\n15.6 print\n'
} >"$work/delete.txt"
: >"$work/L"
run delete --dev-menu OptionsPopup --input "$work/delete.txt" --frames 1100
has delete "account full service Google Play Games signin Sign in with Google language en nation none"
has delete "delete page 0 confirm off extra off count 10"
has delete "delete page 1 confirm off extra off count 10"
has delete "delete page 1 confirm on extra off count 10"
has delete "delete page 2 confirm on extra off count 10"
has delete "delete page 2 confirm on extra off count 1"
has delete "delete page 2 confirm on extra on count 0"
has delete "delete page 4 confirm on extra on count 0"
sent=$(jq -r 'select(.path=="deleteaccount") | .data.advertisingId' "$work/L")
[ "$sent" = "$uuid" ] || fail "deleteaccount carried \"$sent\", not the device's id"
[ -s "$D/keep.txt" ] && [ -s "$F" ] || fail "the player's own files went: $(ls -a "$D")"
[ ! -e "$D/credential.glmx" ] || fail "the credential is still there"
[ ! -e "$D/advertising-id" ] || fail "the game's advertising id is still there"
left=$(find "$D" -name '*.glmx' | head -3)
[ -z "$left" ] || fail "save files are still there: $left"
"$userdata" sync "$work/N" --backend "$backend" --player gp-ana --signin-key-file "$key" >"$work/again.out" 2>&1 ||
  fail "sync again: $(cat "$work/again.out")"
again=$(jq -r 'select(.userId != null) | .userId' "$work/L" | tail -n1)
[ -n "$again" ] && [ "$again" != "$ana" ] || fail "gp-ana's next login is \"$again\", not a new account"

# Signed in to nobody: the loading page passes at once, no request, the game's files go.
O="$work/O"
run_exits terms-o 0 "$glimra" --headless --data-dir "$O" --frames 300 --input "$fixtures/startup/accept_terms.txt"
echo "mine" >"$O/keep.txt"
# The social switches, each written to the profile at once.
printf '0.5 click NotificationsToggle\n0.8 click FriendRequestsToggle\n1.1 click FriendSuggestionsToggle\n' \
  >"$work/social.txt"
run_exits social 0 "$glimra" --headless --data-dir "$O" --dev-menu SocialOptionsPopup --input "$work/social.txt" \
  --frames 200
dump=$("$userdata" dump "$O" 2>/dev/null)
for key in '"enableSocialNotifications":false' '"areNewFriendsRequestsDisabled":true' \
  '"disabledFriendsSuggestions":true'; do
  grep -q "$key" <<<"$dump" || fail "social: no $key in the dump"
done
{
  printf '0.5 click AccountButton\n0.8 print account\n1.0 click DeleteAccountButton\n1.4 click ContinueButton\n'
  printf '1.8 click ConfirmInput\n2.0 text DELETE\n2.4 click ConfirmDeleteButton\n12.8 click ExtraConfirmButton\n'
  printf '13.5 print delete\n'
} >"$work/offline.txt"
run_exits offline 0 "$glimra" --headless --data-dir "$O" --dev-menu OptionsPopup --input "$work/offline.txt" \
  --frames 900
has offline "account notLoggedIn service Google Play Games signin Sign in with Google language en nation none"
has offline "delete page 4 confirm on extra on count 0"
[ -s "$O/keep.txt" ] || fail "offline: keep.txt went"
left=$(find "$O" -name '*.glmx' | head -3)
[ -z "$left" ] || fail "offline: save files are still there: $left"
echo "ok: the account page and the account deletion"

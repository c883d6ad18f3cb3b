#!/usr/bin/env bash
# The name change as a player reaches it: the own profile from the top bar's mini profile, its
# name button, a new name typed and sent. The first change is free; the second costs the remote
# price; without the price the store opens and nothing is sent; a name another account holds is
# marked taken and charges nothing.
#   glimra_name_change.sh GLIMRA GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
key="$work/signin.key"
(umask 077 && printf "name-change-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
backend="${server_url%/}"
D="$work/D" B="$work/B"
"$userdata" sync "$B" --backend "$backend" --player bea --signin-key-file "$key" >"$work/bea.out" 2>&1 ||
  fail "sync bea: $(cat "$work/bea.out")"
"$userdata" sync "$D" --backend "$backend" --player gp-ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"
"$userdata" wallet "$D" earn hard 90 >/dev/null || fail "earn"
hard_of() { "$userdata" wallet "$D" show 2>/dev/null | awk '$1 == "hard" { print $2 }'; }
updates() { grep -c '"path":"updateuser"' "$work/L" || true; }

game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300

# rename RUN NAME: the profile from the mini profile, the name button, NAME typed and sent.
rename() {
  printf '%s\n' "4.5 click PlayerMiniProfile" "6.5 print profile" "7 click NameButton" "7.5 print name" \
    "8 click UsernameInput" "8.5 text $2" "9.5 print name" "10 click ChangeNameButton" "11.5 print name" "12 print" \
    >"$work/$1.txt"
  run "$1" --input "$work/$1.txt" --frames 840
}

before=$(hard_of)
rename first ana_2
grep -qx 'name free cost 100 marks none screen name' "$work/first.out" || fail "first: $(grep '^name' "$work/first.out")"
grep -qx 'name free cost 100 marks none screen done' "$work/first.out" || fail "first done: $(grep '^name' "$work/first.out")"
[ "$(updates)" = 1 ] || fail "first: $(updates) updateuser requests"
grep '"path":"updateuser"' "$work/L" | grep -q '"username":"ana_2"' || fail "first sent: $(grep updateuser "$work/L")"
[ "$(hard_of)" = "$before" ] || fail "the free change charged: $before -> $(hard_of)"

# A synced folder starts with no hard currency: 90 is ten short of the price.
"$userdata" wallet "$D" earn hard 10 >/dev/null || fail "earn 10"
rename second ana_3
grep -q '^profile ana_2 ' "$work/second.out" || fail "the kept name: $(grep '^profile' "$work/second.out")"
grep -qx 'name paid cost 100 marks none screen done' "$work/second.out" || fail "second: $(grep '^name' "$work/second.out")"
[ "$(updates)" = 2 ] || fail "second: $(updates) updateuser requests"
[ "$(hard_of)" = "$((before + 10 - 100))" ] || fail "the paid change: $before + 10 -> $(hard_of)"

left=$(hard_of)
[ "$left" = 0 ] || "$userdata" wallet "$D" spend hard "$left" >/dev/null || fail "spend"
rename broke ana_4
grep -q "^menus .*| popups .*ShowStoreOffersPopup" "$work/broke.out" ||
  fail "no store at hard 0: $(grep '^menus' "$work/broke.out")"
[ "$(updates)" = 2 ] || fail "sent without the price"
"$userdata" wallet "$D" earn hard 100 >/dev/null || fail "earn again"

rename taken bea
grep -qx 'name paid cost 100 marks taken screen name' "$work/taken.out" || fail "taken: $(grep '^name' "$work/taken.out")"
[ "$(hard_of)" = 100 ] || fail "a refused name charged: $(hard_of)"
echo "ok: the name change from the profile"

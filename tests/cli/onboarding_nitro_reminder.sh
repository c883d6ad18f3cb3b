#!/usr/bin/env bash
# The nitro-for-an-advert lesson in a career race as a player meets it: ten restarts on a later
# zone 1 track with an empty tank, the server's clock known and a rewarded advert loaded before
# the race; the guide offers nitro for watching it, the advert plays and the tank is filled from
# the nitro it gives. The day's gift is then marked taken.
#   onboarding_nitro_reminder.sh GLIMRA SERVER USERDATA CONTENT_DIR FIXTURES WORKDIR
set -u
glimra=$1 server=$2 userdata=$3 content=$4 fixtures=$5 work=$6
export GLIMRA_TEST_ONBOARDING=keep
source "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$content")
line() { grep "^$2 " "$work/$1.out" | sed -n "$3p"; }

start_server "$server" "$work/server.sqlite"
D="$work/D"
# A player past the first lessons who has accepted the terms (the adverts wait for consent).
"$userdata" onboarding "$D" skip >/dev/null
run terms --data-dir "$D" --input "$fixtures/../startup/accept_terms.txt" --frames 300
run reminder --data-dir "$D" --backend "$server_url" --dev-mode career 1 9 --input "$fixtures/nitro_reminder.txt" \
  --frames 2900
# The advert shown in the race was loaded by that run: the network keeps nothing between runs.
grep -rqF '"call":"show","kind":"rewarded","unit":"glimra-rewarded","placement":"nitro_after_many_restarts"' \
  --include=ads.jsonl "$D" || fail "no advert shown: $(find "$D" -name ads.jsonl -exec cat {} +)"
line reminder onboarding 1 | grep -q " event NitroReminder active yes overlay dim " ||
  fail "no offer after ten restarts: $(line reminder onboarding 1)"
line reminder onboarding 3 | grep -q " event none " || fail "the lesson did not end: $(line reminder onboarding 3)"
"$userdata" wallet "$D" show >"$work/wallet.out"
# The advert's nitro went into the tank.
grep -q '^nitro 0 earned=100 bought=0 spent=100$' "$work/wallet.out" || fail "the advert's nitro: $(cat "$work/wallet.out")"
"$userdata" onboarding "$D" show | grep -q '^mainOnboarding.lastNitroGiftTimestamp [1-9]' ||
  fail "the gift was not marked taken: $("$userdata" onboarding "$D" show | grep Nitro)"
echo ok

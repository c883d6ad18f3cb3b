#!/usr/bin/env bash
# glimra-userdata's offline wallet and progression commands on a fresh data folder: an earning
# shows in the wallet, in the currencies file and in the analytics lines; experience climbs the
# shipped level table a few levels, not to the top; ids keep their case; bad input is refused,
# and what cannot be read or written again is refused with its reason.
#   wallet_checks.sh GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
tool=$1 source=$2 work=$3
source "$source/tests/cli/common.sh"
fresh "$work"
D="$work/data"

"$tool" wallet "$D" earn soft 250 --source check >/dev/null 2>"$work/earn.err" || fail "earn: $(cat "$work/earn.err")"
"$tool" wallet "$D" show >"$work/show.out" 2>/dev/null || fail "show failed"
grep -qx "soft 250 earned=250 bought=0 spent=0" "$work/show.out" || fail "show: $(cat "$work/show.out")"

soft=$(jq -r .savedValue "$D/not-logged-in/Data/Unencrypted-WalletCurrencies+Data.glmx" | jq -c .soft)
[ "$soft" = '{"earned":250,"spent":0,"bought":0}' ] || fail "currencies file: $soft"

jq -se 'any(.[]; .event == "earn_virtual_currency" and .params.source == "check" and .params.value == 250)' \
  "$D/analytics.jsonl" >/dev/null || fail "no earning line: $(cat "$D/analytics.jsonl")"

"$tool" progression "$D" add-xp 250 >"$work/xp.out" 2>/dev/null || fail "add-xp failed"
read -r _ before _ after _ <"$work/xp.out"
after=${after%,}
[ "$before" = 1 ] && [ "$after" -gt 1 ] && [ "$after" -lt 10 ] || fail "add-xp 250 from level 1: $(cat "$work/xp.out")"
# The level rewards were earned into the wallet.
"$tool" wallet "$D" show >"$work/show2.out" 2>/dev/null
soft_after=$(awk '$1 == "soft" { print $2 }' "$work/show2.out")
[ "$soft_after" -gt 250 ] || fail "no level reward: $(cat "$work/show2.out")"

# Ids are stored as given: two spellings are two records; a spend lowers one of them.
"$tool" wallet "$D" grant Zone_2 1 >/dev/null 2>&1
"$tool" wallet "$D" grant ZONE_2 2 >/dev/null 2>&1
"$tool" wallet "$D" show >"$work/show3.out" 2>/dev/null
grep -qx "WalletGeneralItems Zone_2 1 earned=1 bought=0 spent=0" "$work/show3.out" || fail "Zone_2: $(cat "$work/show3.out")"
grep -qx "WalletGeneralItems ZONE_2 2 earned=2 bought=0 spent=0" "$work/show3.out" || fail "ZONE_2: $(cat "$work/show3.out")"
"$tool" wallet "$D" spend soft 100 >/dev/null 2>&1
"$tool" wallet "$D" show >"$work/show4.out" 2>/dev/null
grep -q "^soft $((soft_after - 100)) .* spent=100$" "$work/show4.out" || fail "spend: $(cat "$work/show4.out")"

# Refused input changes nothing.
set +e
"$tool" wallet "$D" earn gold 5 >/dev/null 2>&1; rc_currency=$?
"$tool" wallet "$D" earn soft -5 >/dev/null 2>&1; rc_count=$?
set -e
[ "$rc_currency" -eq 2 ] && [ "$rc_count" -eq 2 ] || fail "bad input exits: $rc_currency $rc_count"
"$tool" wallet "$D" show >"$work/show5.out" 2>/dev/null
cmp -s "$work/show4.out" "$work/show5.out" || fail "refused input changed the wallet"

# Refused with exit 1 and the reason: a counter beyond what the section's reader takes (the
# wallet reads on as before), a section file that is a folder, a credential file that does not
# read (the command would work on another player's sections).
refused() {  # NAME REASON COMMAND...
  local name=$1 reason=$2
  shift 2
  set +e
  "$tool" "$@" >/dev/null 2>"$work/$name.err"
  local rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "$name: exit $rc: $(cat "$work/$name.err")"
  grep -qF "$reason" "$work/$name.err" || fail "$name: $(cat "$work/$name.err")"
}
refused counter "cannot take 9223372036854775807" wallet "$D" earn soft 9223372036854775807
refused item "cannot take 9007199254740993" wallet "$D" grant Zone_2 9007199254740993
"$tool" wallet "$D" show >"$work/show6.out" 2>"$work/show6.err"
cmp -s "$work/show4.out" "$work/show6.out" || fail "a refused counter changed the wallet: $(cat "$work/show6.err")"
F="$work/folder"
"$tool" init "$F" >/dev/null 2>&1
rm "$F/not-logged-in/Data/Unencrypted-WalletCurrencies+Data.glmx"
mkdir "$F/not-logged-in/Data/Unencrypted-WalletCurrencies+Data.glmx"
refused folder "WalletCurrencies+Data was not saved" wallet "$F" earn soft 1
C="$work/credential"
"$tool" init "$C" >/dev/null 2>&1
echo "not a credential" >"$C/credential.glmx"
refused credential "credential.glmx" wallet "$C" earn soft 1
echo "wallet checks passed"

#!/usr/bin/env bash
# The sled list over the carousel: a drag of a third of a sled moves on to tier 2, its soft price
# buys and equips it, a drag of a fifth settles back; the wallet and the equipment keep it.
#   glimra_garage_sled_list.sh GLIMRA GLIMRA_USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D")
run first --input "$fixtures/startup/accept_terms.txt" --frames 300
"$userdata" wallet "$D" earn soft 4900 >/dev/null || fail "glimra-userdata wallet earn soft"
"$userdata" wallet "$D" earn hard 90 >/dev/null || fail "glimra-userdata wallet earn hard"

run buy --dev-menu BikesMenu --input "$fixtures/garage/sled_buy.txt"
mapfile -t lines < <(grep '^sledlist ' "$work/buy.out")
expected=(
  "sledlist tier 1 owned equipped 1 soft 0 hard 0 discount none buy hidden garageless no"
  "sledlist tier 2 locked equipped 1 soft 1500 hard 85 discount none buy shown garageless no"
  "sledlist tier 2 owned equipped 2 soft 1500 hard 85 discount none buy hidden garageless no"
  "sledlist tier 2 owned equipped 2 soft 1500 hard 85 discount none buy hidden garageless no"
)
[ "${#lines[@]}" = 4 ] || fail "four sledlist lines expected: $(cat "$work/buy.out") $(tail -5 "$work/buy.err")"
for i in 0 1 2 3; do
  [ "${lines[$i]}" = "${expected[$i]}" ] || fail "print $((i + 1)): \"${lines[$i]}\", expected \"${expected[$i]}\""
done

shown=$("$userdata" wallet "$D" show)
grep -q '^soft 3500 .*spent=1500' <<<"$shown" || fail "wallet: $shown"
grep -q '^WalletGeneralItems bike_2 1 ' <<<"$shown" || fail "no bike_2 in: $shown"
"$userdata" dump "$D" 2>/dev/null | grep '^Equipment+Data ' | grep -q '"bikeTier":2' || fail "the equipped tier is not 2"
echo "ok"

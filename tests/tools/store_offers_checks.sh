#!/usr/bin/env bash
# glimra-economy's store clock and current offers: the rotation's weeks, a window across the
# rotation's end, the country offers, a new and a veteran player's offers on the shipped store,
# an update of a fresh data folder (two daily deals; a second update changes nothing), a
# reward's value and the generated cosmetic offers.
#   store_offers_checks.sh GLIMRA_ECONOMY DATA_DIR FIXTURES_DIR WORK_DIR
set -u
tool=$1 data=$2 fixtures=$3 work=$4
export TZ=UTC
status=0
fail() { echo "FAIL: $*"; status=1; }
expect() {  # what, expected output, command...
  local what=$1 want=$2 got
  shift 2
  got=$("$@" 2>&1) || { fail "$what: exit $?: $got"; return; }
  [ "$got" = "$want" ] || fail "$what: got '$got', want '$want'"
}
rm -rf "$work" && mkdir -p "$work"

expect "weeks" "$(printf '1 Monday\n1 Monday\n11 Monday\n2 Sunday')" \
  "$tool" store week 2019-09-02T10:00:00Z 2019-11-25T01:00:00Z 2024-01-01T12:00:00Z 2025-06-15T09:00:00Z
content=$fixtures/content
for at in "2019-11-24T23:00:00Z 3:00:00" "2019-11-25T01:00:00Z 1:00:00"; do
  set -- $at
  expect "the wrapping window at $1" "$(printf 'window week 12 Sunday 22:00 -> week 1 Monday 02:00\nin window, left %s' "$2")" \
    "$tool" store windows Wrap --content-dir "$content" --now "$1"
done
expect "the wrapping window at noon" "$(printf 'window week 12 Sunday 22:00 -> week 1 Monday 02:00\nnot in window')" \
  "$tool" store windows Wrap --content-dir "$content" --now 2019-11-24T12:00:00Z
expect "a freebie's whole days" \
  "$(printf 'window week 1 Monday 00:00 -> week 1 Tuesday 00:00\nwindow week 1 Friday 00:00 -> week 1 Saturday 00:00\nin window, left 14:00:00')" \
  "$tool" store windows "Freebie Day" --content-dir "$content" --now 2019-09-06T10:00:00Z
for nation in "GB UK Only" "SE US Only"; do
  set -- $nation
  echo "{\"userNation\": \"$1\"}" > "$work/$1.json"
  out=$("$tool" store offers --content-dir "$content" --now 2024-01-01T12:00:00Z --facts "$work/$1.json" | cut -f2)
  [ "$out" = "$2 $3" ] || fail "nation $1: '$out'"
done

new=$("$tool" store offers --content-dir "$data" --now 2024-01-01T12:00:00Z --facts "$fixtures/new_player.json") ||
  fail "offers of a new player"
echo "$new" | grep -qP '^Coins\tHard Currency Pack 1\t\$1\.99\t' || fail "a new player lacks Hard Currency Pack 1 at \$1.99"
echo "$new" | grep -qP '\tBig Starter Pack\t' || fail "a new player lacks the Big Starter Pack"
[ "$(echo "$new" | grep -cP '^DailyDeal\t')" = 2 ] || fail "a new player has not two daily deals"
veteran=$("$tool" store offers --content-dir "$data" --now 2024-01-01T12:00:00Z --facts "$fixtures/veteran.json")
echo "$veteran" | grep -qP '\tBig Starter Pack\t' && fail "a veteran is offered the Big Starter Pack"

d=$work/D
"$tool" --content-dir "$data" store update "$d" --now 2024-01-01T12:00:00Z > "$work/first.txt" || fail "the first update"
file=$d/not-logged-in/Data/Unencrypted-StoreInfo+Data.glmx
deals=$(jq -r .savedValue "$file" | jq '.currentDailyDealOfferIds|length')
[ "$deals" = 2 ] || fail "daily deals after an update: $deals"
cp "$file" "$work/store.saved"
"$tool" --content-dir "$data" store update "$d" --now 2024-01-01T12:00:00Z > "$work/second.txt" || fail "the second update"
cmp -s "$file" "$work/store.saved" || fail "a second update changed the store section"
cmp -s "$work/first.txt" "$work/second.txt" || fail "a second update lists other offers"

expect "a reward's value" "value soft 800 hard 11" "$tool" --content-dir "$data" store value "soft=800&nitro=10&rewind=1"
"$tool" --content-dir "$data" store value "soft=-5" > /dev/null 2>&1 && fail "a refused reward text is valued"
gen1=$("$tool" --content-dir "$data" store generate "$work/G" --seed 11) || fail "generate"
gen2=$("$tool" --content-dir "$data" store generate "$work/G" --seed 11)
[ "$(echo "$gen1" | grep -c '^generate_reward_')" = 8 ] || fail "not eight generated offers: $gen1"
[ "$(echo "$gen1" | awk -F'\t' '$3 == 30' | wc -l)" = 2 ] || fail "not two discounted offers: $gen1"
[ "$gen1" = "$gen2" ] || fail "one seed, two sets of offers"
[ "$status" = 0 ] && echo ok
exit "$status"

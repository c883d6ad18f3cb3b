#!/usr/bin/env bash
# glimra-economy's reward-table check over the shipped tables, a copy whose achievement names no
# reward and one with a key in two tables, and the experience boosts of a data folder bought,
# stacked, shown and run out:
#   economy_tables_checks.sh ECONOMY DATA_DIR WORK_DIR
set -u
economy=$1 data=$2 work=$3
out=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
expect_line() {  # text, line
  grep -qxF -- "$2" <<<"$1" || fail "no line '$2' in: $1"
}

msg=$("$economy" rewards --content-dir "$data" --check 2>&1) || fail "the shipped tables: $msg"

tables=$out/tables
mkdir -p "$tables"
for t in "Daily goals Rewards.csv" "Career challenges Rewards.csv" "Resource Packs Rewards.csv" \
         "Bundled Offers.csv" "Achievements Rewards.csv" "Color Rewards.csv"; do cp "$data/$t" "$tables/"; done
head -1 "$data/Achievement Information.csv" > "$tables/Achievement Information.csv"
printf 'Actions,1,Flips1,Backflips Done,2,,,rwd_ach_nowhere,a,A,b,B,\n' >> "$tables/Achievement Information.csv"
msg=$("$economy" rewards --content-dir "$tables" --check 2>&1); rc=$?
[ "$rc" = 1 ] && [[ "$msg" == *"Achievement Information.csv line 2 names the reward key rwd_ach_nowhere, which nothing resolves"* ]] ||
  fail "an achievement naming no reward: exit $rc, $msg"
rm "$tables/Achievement Information.csv"
printf 'rwd_medal_0,hard_currency,1\n' >> "$tables/Color Rewards.csv"
msg=$("$economy" rewards --content-dir "$tables" --check 2>&1); rc=$?
[ "$rc" = 1 ] || fail "a key in two tables: exit $rc"
[[ "$msg" == *"An Item with the same key has already been added: key: rwd_medal_0, fileName: Color Rewards.csv"* ]] ||
  fail "a key in two tables: $msg"
printf 'Reward Key,Item,Amount\nrwd_bad key,nitro,1\n,Nitro,-4\n' > "$tables/Color Rewards.csv"
msg=$("$economy" rewards --content-dir "$tables" --check 2>&1); rc=$?
[ "$rc" = 1 ] && [[ "$msg" == *"reward key 'rwd_bad key'"* ]] && [[ "$msg" == *"negative amount"* ]] ||
  fail "a bad key and a negative amount: exit $rc, $msg"
rm "$tables/Color Rewards.csv"
msg=$("$economy" rewards --content-dir "$tables" --check 2>&1); rc=$?
[ "$rc" = 1 ] && [[ "$msg" == *"missing table: Color Rewards.csv"* ]] || fail "a missing table: exit $rc, $msg"

d=$out/player
"$economy" buffs "$d" buy 50 3 --now 2024-05-01T12:00:00Z > /dev/null || fail "buy 50 3"
"$economy" buffs "$d" buy 50 2 --now 2024-05-01T13:00:00Z > /dev/null || fail "buy 50 2"
msg=$("$economy" buffs "$d" show --now 2024-05-01T13:00:00Z 2>&1) || fail "show: $msg"
expect_line "$msg" "boost50 2024-05-01T11:50:00Z 2024-05-01T17:00:00Z on"
expect_line "$msg" "multiplier 1.5"
msg=$("$economy" buffs "$d" buy 100 1 --now 2024-05-01T16:30:00Z 2>&1) || fail "buy 100 1: $msg"
expect_line "$msg" "boost100 2024-05-01T16:20:00Z 2024-05-01T17:30:00Z on"
expect_line "$msg" "multiplier 2.5"
msg=$("$economy" buffs "$d" show --now 2024-05-01T17:10:00Z 2>&1)
expect_line "$msg" "boost50 2024-05-01T11:50:00Z 2024-05-01T17:00:00Z off"
expect_line "$msg" "multiplier 2"
for bad in "buy 75 3" "buy 50 0" "buy 50 x" "sell 50 1"; do
  # shellcheck disable=SC2086
  "$economy" buffs "$d" $bad > /dev/null 2>&1; rc=$?
  [ "$rc" = 2 ] || fail "buffs $bad: exit $rc"
done
[ "$status" = 0 ] && echo "ok"
exit "$status"

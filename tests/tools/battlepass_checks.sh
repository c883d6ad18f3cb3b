#!/usr/bin/env bash
# glimra-economy battlepass over a data folder whose season comes from the fixture season: the tier
# walk, claims, an unlock with hard currency that pays the premium tier but grants only the free
# ones, claiming everything once the premium pass is owned, and the refusals:
#   battlepass_checks.sh ECONOMY USERDATA DATA_DIR FIXTURES_DIR WORK_DIR
set -u
economy=$1 userdata=$2 data=$(cd "$3" && pwd) fixtures=$4 work=$5
out=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
expect_line() {  # text, line
  grep -qxF -- "$2" <<<"$1" || fail "no line '$2' in: $1"
}
now=2024-05-01T12:00:00Z

# C: the shipped content with the fixture season in place of the shipped one.
content=$out/content
mkdir -p "$content"
for entry in "$data"/*; do
  [ "$(basename "$entry")" = BattlePassRewardManager.json ] || ln -s "$entry" "$content/"
done
cp "$fixtures/season.json" "$content/BattlePassRewardManager.json"

prepare() {  # dir, season name
  mkdir -p "$1"
  printf '{"battle_pass_name":"%s","battle_pass_season_start_date":"2024-01-01 00:00",' "$2" >"$1/remote-config.json"
  printf '"battle_pass_season_end_date":"2099-01-01 00:00","battle_pass_season_grace_period_end_date":"2099-02-01 00:00"}' \
    >>"$1/remote-config.json"
  "$userdata" wallet "$1" grant "battle_pass_experience_$2" 250 >/dev/null || fail "grant experience in $1"
  "$userdata" wallet "$1" earn hard 100 >/dev/null || fail "earn hard in $1"
}
bp() { "$economy" battlepass "$@" --content-dir "$content" --now "$now" 2>&1; }

d=$out/player
prepare "$d" bp1
msg=$(bp "$d" show) || fail "show: $msg"
expect_line "$msg" "tier 2 next 3 xp 50/100"
msg=$(bp "$d" claim 2) || fail "claim 2: $msg"
expect_line "$msg" "granted soft=35"
msg=$(bp "$d" unlock 5) || fail "unlock 5: $msg"
expect_line "$msg" "paid 30"
expect_line "$msg" "granted soft=80"
msg=$(bp "$d" show) || fail "show after the unlock: $msg"
expect_line "$msg" "tier 5 next 6 xp 50/100"
wallet=$("$userdata" wallet "$d" show)
grep -q "^hard 70 " <<<"$wallet" || fail "no hard 70 in: $wallet"
grep -q " bp1_free_3 " <<<"$wallet" || fail "no bp1_free_3 in: $wallet"
grep -q " bp1_free_5 " <<<"$wallet" || fail "no bp1_free_5 in: $wallet"
! grep -q "bp1_premium_4" <<<"$wallet" || fail "the premium tier was granted: $wallet"

# Nothing left without the pass; with it the premium tier comes with claiming everything.
msg=$(bp "$d" claim-all) || fail "claim-all: $msg"
expect_line "$msg" "granted nothing"
"$userdata" wallet "$d" grant bp1_premium 1 >/dev/null
msg=$(bp "$d" claim-all) || fail "claim-all with the pass: $msg"
expect_line "$msg" "popup Battle Pass Premium unlocked"
expect_line "$msg" "granted hard=40"
grep -q "^hard 110 " <<<"$("$userdata" wallet "$d" show)" || fail "the premium tier's hard currency did not land"

# Too little hard currency changes nothing.
poor=$out/poor
prepare "$poor" bp1
"$userdata" wallet "$poor" spend hard 95 >/dev/null
msg=$(bp "$poor" unlock 6); rc=$?
[ "$rc" = 1 ] && [[ "$msg" == *"costs 40 hard"* ]] || fail "unlock short of hard currency: exit $rc, $msg"
expect_line "$(bp "$poor" show)" "tier 2 next 3 xp 50/100"

# A season the content does not hold.
missing=$out/missing
prepare "$missing" bp9
msg=$(bp "$missing" show); rc=$?
[ "$rc" = 1 ] && expect_line "$msg" "battle pass not loaded" || fail "season bp9: exit $rc, $msg"

for bad in "claim" "claim x" "unlock -1" "claim 1 2" "sell 3"; do
  # shellcheck disable=SC2086
  bp "$d" $bad >/dev/null; rc=$?
  [ "$rc" = 2 ] || fail "battlepass $bad: exit $rc"
done
[ "$status" = 0 ] && echo "ok"
exit "$status"

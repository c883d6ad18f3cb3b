#!/usr/bin/env bash
# glimra-catalogue on the shipped content and on a copy that lacks one stock part:
#   catalogue_check.sh GLIMRA_CATALOGUE DATA_DIR WORK_DIR
set -u
tool=$1 data=$2 work=$3
fail() { echo "FAIL: $*"; exit 1; }

"$tool" --content-dir "$data" --check >"$work.out" 2>&1 || { cat "$work.out"; fail "--check on the shipped content"; }

"$tool" --content-dir "$data" parts --tier 12 >"$work.parts" 2>&1 || fail "parts --tier 12"
grep -q '^bike_12 ' "$work.parts" || fail "parts --tier 12 does not list bike_12"
for type in Track Engine; do
  for rarity in Common Rare Epic Legendary; do
    grep -Eq "^  $type +$rarity " "$work.parts" || fail "parts --tier 12 lacks $type $rarity"
  done
done
grep -q 'tier 11' "$work.parts" && fail "parts --tier 12 lists another tier"

copy=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$copy" "$work.out" "$work.parts"' EXIT
cp "$data"/*.csv "$data"/*.json "$copy"/
cp -r "$data/Localization" "$data/Bundles" "$copy"/
grep -q ',seat_t5_common,' "$copy/Sled Upgrades - Seat.csv" || fail "the shipped seat table has no tier-5 Common row"
sed -i '/,seat_t5_common,/d' "$copy/Sled Upgrades - Seat.csv"
"$tool" --content-dir "$copy" --check >"$work.out" 2>&1
code=$?
[ "$code" = 1 ] || { cat "$work.out"; fail "--check on the broken copy exits $code, not 1"; }
grep -q 'Sled Upgrades - Seat.csv: tier 5 has no Common part' "$work.out" || { cat "$work.out"; fail "the fault is not named"; }

# A colour cell that is no hexadecimal colour fails the check too.
cp "$data/Sled Upgrades - Seat.csv" "$copy/"
sed -i 's/,pumped_blue,1f6fff,/,pumped_blue,1f6fgg,/' "$copy/Sled - Colors.csv"
grep -q ',pumped_blue,1f6fgg,' "$copy/Sled - Colors.csv" || fail "the colour row was not changed"
"$tool" --content-dir "$copy" --check >"$work.out" 2>&1
code=$?
[ "$code" = 1 ] || { cat "$work.out"; fail "--check with a bad colour exits $code, not 1"; }
grep -q 'Sled - Colors.csv: line [0-9]*: colour pumped_blue' "$work.out" || { cat "$work.out"; fail "the bad colour is not named"; }
grep -q 'Seat.csv' "$work.out" && { cat "$work.out"; fail "the mended seat table is still named"; }

# The mods tables are read too: a missing one is named.
cp "$data/Sled - Colors.csv" "$copy/"
rm "$copy/Mods Upgrade Cost.csv"
"$tool" --content-dir "$copy" --check >"$work.out" 2>&1
code=$?
[ "$code" = 1 ] || { cat "$work.out"; fail "--check without the mods cost table exits $code, not 1"; }
grep -q 'check: cannot open .*Mods Upgrade Cost.csv' "$work.out" || { cat "$work.out"; fail "the missing mods table is not named"; }

# What the mod tutorials need: an onboarding chest that counts down and has a price, and a
# second level for the roll cage.
cp "$data/Mods Upgrade Cost.csv" "$copy/"
for change in 's/^Unlock Time (hours),0,0,3,8,24,0.01,/Unlock Time (hours),0,0,3,8,24,0,/' \
  's/^Open Now Cost,0,0,30,60,120,10,/Open Now Cost,0,0,30,60,120,0,/'; do
  sed "$change" "$data/Mods Upgrade Cost.csv" >"$copy/Mods Upgrade Cost.csv"
  cmp -s "$data/Mods Upgrade Cost.csv" "$copy/Mods Upgrade Cost.csv" && fail "the chest row was not changed: $change"
  "$tool" --content-dir "$copy" --check >"$work.out" 2>&1
  code=$?
  [ "$code" = 1 ] || { cat "$work.out"; fail "--check after $change exits $code, not 1"; }
  grep -q 'the onboarding chest has no unlock time or no open-now price' "$work.out" || { cat "$work.out"; fail "the onboarding chest is not named after $change"; }
done
sed '/^2,20,3,/d' "$data/Mods Upgrade Cost.csv" >"$copy/Mods Upgrade Cost.csv"
"$tool" --content-dir "$copy" --check >"$work.out" 2>&1
[ $? = 1 ] && grep -q 'no level 2 with a coin cost' "$work.out" || { cat "$work.out"; fail "the missing second level is not named"; }
echo "ok"

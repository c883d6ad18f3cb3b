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
echo "ok"

#!/usr/bin/env bash
# glimra-catalogue open-chest against the shipped tables: a seeded run repeats exactly; every
# chest's coins are a multiple of 5 within [min, max) of its kind; at most 5 mods, at most 3
# legendary, none unlocking above the zone; the onboarding chest's fixed cards.
set -euo pipefail
tool=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$tool" --content-dir "$data" mods > "$work/mods.txt" 2> /dev/null || fail "mods exits $?"
"$tool" --content-dir "$data" open-chest common_chest --zone 3 --seed 42 --runs 1000 > "$work/a.txt" 2> /dev/null
"$tool" --content-dir "$data" open-chest common_chest --zone 3 --seed 42 --runs 1000 > "$work/b.txt" 2> /dev/null
[ "$(wc -l < "$work/a.txt")" -eq 1000 ] || fail "expected 1000 lines, got $(wc -l < "$work/a.txt")"
cmp -s "$work/a.txt" "$work/b.txt" || fail "the same seed drew different chests"

# "mods" lists "  ID slot=S rarity=R ... zone=Z" per mod and "  common_chest ... coins=MIN..MAX ..." per chest.
awk -v zone=3 '
    FNR == NR {
        if ($0 ~ /^  [A-Za-z]+ slot=/) {
            split($3, r, "="); rarity[$1] = r[2]
            split($NF, z, "="); unlock[$1] = z[2]
        }
        if ($1 == "common_chest") { for (i = 2; i <= NF; i++) if ($i ~ /^coins=/) { split(substr($i, 7), m, /\.\./); min = m[1]; max = m[2] } }
        next
    }
    {
        split($1, c, "="); coins = c[2] + 0
        if (coins % 5 != 0 || coins < min || coins >= max) { print "line " FNR ": coins " coins " outside [" min ", " max ")"; bad = 1 }
        if (NF - 1 > 5) { print "line " FNR ": " NF - 1 " mods"; bad = 1 }
        legendary = 0
        for (i = 2; i <= NF; i++) {
            split($i, p, ":")
            if (!(p[1] in rarity)) { print "line " FNR ": unknown mod " p[1]; bad = 1; continue }
            if (rarity[p[1]] == "Legendary") legendary++
            if (unlock[p[1]] > zone) { print "line " FNR ": " p[1] " unlocks at zone " unlock[p[1]]; bad = 1 }
            if (p[2] < 1) { print "line " FNR ": " p[1] " without cards"; bad = 1 }
        }
        if (legendary > 3) { print "line " FNR ": " legendary " legendary"; bad = 1 }
    }
    END { if (min == "" || max == "") { print "no coin range for common_chest"; bad = 1 } exit bad }
' "$work/mods.txt" "$work/a.txt" || fail "a drawn chest breaks the table's limits"

onboarding=$("$tool" --content-dir "$data" open-chest onboarding_chest --zone 1 --seed 7 2> /dev/null)
[[ "$onboarding" =~ ^coins=[0-9]+\ RollCage:2\ AerodynamicChassis:1\ XlNitroTank:1\ UphillBoost:1$ ]] ||
    fail "onboarding chest: $onboarding"

# Refusals: an unknown kind, a zone below 1, a folder without the tables.
! "$tool" --content-dir "$data" open-chest no_such_chest --zone 1 --seed 1 > /dev/null 2>&1 || fail "unknown kind accepted"
! "$tool" --content-dir "$data" open-chest common_chest --zone 0 --seed 1 > /dev/null 2>&1 || fail "zone 0 accepted"
mkdir -p "$work/empty"
err=$("$tool" --content-dir "$work/empty" mods 2>&1 > /dev/null) && fail "missing tables accepted"
[[ "$err" == *"cannot open"*"Mods Description.csv"* ]] || fail "missing table message: $err"
echo "open-chest checks passed"

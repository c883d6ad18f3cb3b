#!/usr/bin/env bash
# glimra-userdata's nations table check and daily dash move:
#   userdata_nations_dailydash.sh GLIMRA_USERDATA DATA_DIR WORK_DIR
set -u
tool=$1 data=$2 work=$3
fail() { echo "FAIL: $*"; exit 1; }
copy=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$copy" "$work.out"' EXIT

"$tool" nations --content-dir "$data" >"$work.out" 2>&1 || { cat "$work.out"; fail "nations on the shipped tables"; }
read -r word nations word2 regions < <(grep '^nations ' "$work.out")
[ "$word" = nations ] && [ "$word2" = regions ] || { cat "$work.out"; fail "no count line"; }
[ "$nations" -ge 240 ] || fail "only $nations nations"
[ "$regions" -ge 1 ] || fail "no regions"
grep -qx 'US United States' "$work.out" || fail "US is not listed by its English name"

# A repeated nation row: exit 1 naming the file and the id, and no table is printed.
mkdir "$copy/tables"
cp "$data/Nations.csv" "$data/Regions.csv" "$copy/tables/"
grep -m1 '^SE,' "$data/Nations.csv" >>"$copy/tables/Nations.csv" || fail "the shipped table has no SE row"
"$tool" nations --content-dir "$copy/tables" >"$work.out" 2>&1
code=$?
[ "$code" = 1 ] || { cat "$work.out"; fail "a repeated row exits $code, not 1"; }
grep -q 'Nations.csv' "$work.out" && grep -q 'SE' "$work.out" || { cat "$work.out"; fail "the fault names neither file nor id"; }
grep -q '^nations ' "$work.out" && fail "a table was built from the bad rows"

# Moving the daily dash to a leap-year February saves a season of 29 days.
"$tool" dailydash "$copy/data" move 2024-02-10 >"$work.out" 2>&1 || { cat "$work.out"; fail "dailydash move"; }
file="$copy/data/not-logged-in/Data/Unencrypted-DailyDash+Data.glmx"
[ -f "$file" ] || fail "no daily dash file"
days=$(jq -r '.savedValue | fromjson | .seasonProgresses."dd-season-2024-02".days | length' "$file") || fail "unreadable $file"
[ "$days" = 29 ] || fail "dd-season-2024-02 has $days days"
current=$(jq -r '.savedValue | fromjson | .currentDate' "$file")
case "$current" in 2024-02-10T00:00:00*) ;; *) fail "currentDate is $current" ;; esac
"$tool" dailydash "$copy/data" move 2024-02-30 >"$work.out" 2>&1 && fail "a date that does not exist was accepted"
exit 0

#!/usr/bin/env bash
# The shipped daily goal tables are tools/missions/generate_tables.py's output, byte for byte; a
# copy with one table edited, or a text key missing from the language file, fails the check.
#   missions_tables_generated.sh PYTHON GENERATOR DATA_DIR WORK_DIR
set -euo pipefail
python=$1 generator=$2 data=$3 work=$4
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work/data/Missions/src" "$work/data/Localization"
"$python" "$generator" --data-dir "$data" --check || fail "the shipped tables differ from their source"
cp "$data/Missions/src/daily_goals.json" "$work/data/Missions/src/"
cp "$data/Localization/en.json" "$work/data/Localization/"
"$python" "$generator" --data-dir "$work/data"
for t in "Daily Goals Glimra - Goals.csv" "Daily Goals Glimra - Tracks.csv" "Daily goals Rewards.csv"; do
  cmp -s "$data/$t" "$work/data/$t" || fail "$t is not the generator's output"
done
echo '1,Career Wins,regular,9,career_wins,' >>"$work/data/Daily Goals Glimra - Goals.csv"
if "$python" "$generator" --data-dir "$work/data" --check 2>"$work/err"; then fail "an edited table passed"; fi
grep -q "Daily Goals Glimra - Goals.csv differs" "$work/err" || fail "the edited table is not named: $(cat "$work/err")"
"$python" "$generator" --data-dir "$work/data"
sed -i '/"DailyGoals\/airtime"/d' "$work/data/Localization/en.json"
if "$python" "$generator" --data-dir "$work/data" --check 2>"$work/err"; then fail "a missing term passed"; fi
grep -q "DailyGoals/airtime" "$work/err" || fail "the missing term is not named: $(cat "$work/err")"
echo "ok: the daily goal tables are generated"

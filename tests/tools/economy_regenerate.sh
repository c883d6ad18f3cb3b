#!/usr/bin/env bash
# The store economy's tables, product catalogue and terms under data/ are what
# tools/economy/generate_content.py writes from data/Store/src, byte for byte; a broken source
# fails the generator with its reason:
#   economy_regenerate.sh PYTHON GENERATOR DATA_DIR WORK_DIR
set -u
python=$1 generator=$2 data=$3 work=$4
out=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$out"' EXIT
fresh() {
  rm -rf "$out/d" && mkdir -p "$out/d/Localization" "$out/d/Store"
  cp -r "$data/Store/src" "$out/d/Store/src"
  cp "$data/Localization/en.json" "$out/d/Localization/en.json"
}
status=0
fresh
"$python" "$generator" --data-dir "$out/d" || { echo "FAIL: the generator failed"; exit 1; }
while IFS= read -r -d '' file; do
  rel=${file#"$out/d"/}
  cmp -s "$file" "$data/$rel" || { echo "FAIL: data/$rel differs from what the generator writes"; status=1; }
done < <(find "$out/d" -type f -not -path "*/Store/src/*" -print0)

# Each broken source: the generator exits 1 and says why.
broken() {  # name, python expression editing the parsed JSON `j`, file, expected text
  fresh
  "$python" - "$out/d/Store/src/$3" <<PY
import json, sys
p = sys.argv[1]
j = json.load(open(p))
$2
json.dump(j, open(p, "w"))
PY
  msg=$("$python" "$generator" --data-dir "$out/d" 2>&1); rc=$?
  if [ "$rc" != 1 ] || [[ "$msg" != *"$4"* ]]; then echo "FAIL: $1: exit $rc, '$msg'"; status=1; fi
}
broken "a key in two tables" 'j["tables"]["Color Rewards.csv"].append({"key": "rwd_medal_0", "rows": [["soft_currency", 1]]})' \
  rewards.json "reward key rwd_medal_0 named twice"
broken "a key with a capital" 'j["tables"]["Bundled Offers.csv"][0]["key"] = "Rwd_Starter"' rewards.json "1 to 100 of"
broken "a negative amount" 'j["tables"]["Bundled Offers.csv"][0]["rows"][0][1] = -5' rewards.json "a whole number from 1"
broken "an unknown product reward" 'j["products"][0]["reward"] = "rwd_nothing"' products.json \
  "product medal.0 grants rwd_nothing"
broken "a product type" 'j["products"][0]["type"] = "Gift"' products.json "product medal.0: type one of"
broken "26 daily dash rewards" 'j["defaultRewards"].append("soft=1")' dailydash.json "at most 25 default rewards"
broken "a daily dash reward amount" 'j["defaultRewards"][2] = "soft=many"' dailydash.json \
  "daily dash reward 3: soft needs a whole number from 1"
broken "a daily dash reward key" 'j["defaultRewards"][0] = "Soft=1"' dailydash.json "daily dash reward 1"
[ "$status" = 0 ] && echo "ok"
exit "$status"

#!/usr/bin/env bash
# The store catalogue's source, data/Store/src/offers.json, broken one way each: the generator
# (tools/economy/generate_content.py, through store_content.py) exits 1 and says why.
#   store_content_sources.sh PYTHON GENERATOR DATA_DIR WORK_DIR
set -u
python=$1 generator=$2 data=$3 work=$4
out=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
broken() {  # what, python statement editing the parsed `j`, expected text
  rm -rf "$out/d" && mkdir -p "$out/d/Localization" "$out/d/Store"
  cp -r "$data/Store/src" "$out/d/Store/src"
  cp "$data/Localization/en.json" "$out/d/Localization/en.json"
  "$python" - "$out/d/Store/src/offers.json" <<PY
import json, sys
p = sys.argv[1]
j = json.load(open(p))
o = {x["offerName"]: x for x in j["offers"]}
$2
json.dump(j, open(p, "w"))
PY
  msg=$("$python" "$generator" --data-dir "$out/d" 2>&1); rc=$?
  if [ "$rc" != 1 ] || [[ "$msg" != *"$3"* ]]; then echo "FAIL: $1: exit $rc, '$msg'"; status=1; fi
}
broken "a misspelt field" 'o["Big Starter Pack"]["purchaseLimt"] = 1' "offer Big Starter Pack: unknown field purchaseLimt"
broken "a reward no table names" 'o["Racer Bundle"]["rewardKey"] = "rwd_nothing"' \
  "offer Racer Bundle grants 'rwd_nothing', which no reward table names"
broken "a product products.json lacks" 'o["Hard Currency Pack 1"]["productName"] = "medal.9"' \
  "offer Hard Currency Pack 1 sells medal.9, which products.json lacks"
broken "money without a product" 'del o["Hard Currency Pack 2"]["productName"]' \
  "offer Hard Currency Pack 2 is sold for money without a product"
broken "an A/B key outside the six" 'o["Welcome Offer 1"]["abTestKey"] = "store_offer_4"' \
  "A/B key store_offer_4 is not one of the store's six"
broken "a term without text" 'del j["terms"]["BigStarterPack/Desc"]' "offer Big Starter Pack: term BigStarterPack/Desc has no text"
broken "a name twice" 'j["offers"].append(dict(o["Racer Bundle"]))' "offer Racer Bundle named twice"
broken "an unknown metric" 'o["Comeback Gift"]["firstSegmentationMetric"] = "days away"' \
  "offer Comeback Gift: firstSegmentationMetric 'days away' is not one of the table's texts"
broken "a flag as text" 'o["Racer Bundle"]["repeatable"] = "yes"' "offer Racer Bundle: repeatable is true or false"
[ "$status" = 0 ] && echo "ok"
exit "$status"

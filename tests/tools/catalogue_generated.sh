#!/usr/bin/env bash
# The garage content under data/ is what tools/catalogue/generate_content.py writes, byte for byte:
#   catalogue_generated.sh PYTHON GENERATOR DATA_DIR WORK_DIR
set -u
python=$1 generator=$2 data=$3 work=$4
out=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/Localization"
cp "$data/Localization/en.json" "$out/Localization/en.json"
"$python" "$generator" --data-dir "$out" || { echo "FAIL: the generator failed"; exit 1; }
status=0
while IFS= read -r -d '' file; do
  rel=${file#"$out"/}
  cmp -s "$file" "$data/$rel" || { echo "FAIL: data/$rel differs from what the generator writes"; status=1; }
done < <(find "$out" -type f -print0)
[ "$status" = 0 ] && echo "ok"
exit "$status"

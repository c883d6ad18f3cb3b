#!/usr/bin/env bash
# The shipped network genome is what glimra-genome --placeholder writes, byte for byte, and the
# search it cannot run yet is refused rather than writing anything:
#   genome_placeholder.sh GLIMRA_GENOME DATA_DIR WORK_DIR
set -u
tool=$1 data=$2 work=$3
out=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$out"' EXIT
"$tool" --placeholder --out "$out/NeuralGenome.json" || { echo "FAIL: --placeholder failed"; exit 1; }
cmp -s "$out/NeuralGenome.json" "$data/AI/NeuralGenome.json" || { echo "FAIL: data/AI/NeuralGenome.json differs from the tool's output"; exit 1; }
[ ! -e "$out/NeuralGenome.json.tmp" ] || { echo "FAIL: the temporary file was left"; exit 1; }
"$tool" --seed 1 --generations 2 --out "$out/searched.json" 2>"$out/err"
rc=$?
[ "$rc" = 2 ] || { echo "FAIL: the search exited $rc, expected 2"; exit 1; }
grep -q "not built yet" "$out/err" || { echo "FAIL: no reason given"; exit 1; }
[ ! -e "$out/searched.json" ] || { echo "FAIL: the refused search wrote a file"; exit 1; }
echo "ok"

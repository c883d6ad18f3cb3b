#!/usr/bin/env bash
# glimra-genome as a developer meets it: --placeholder writes a genome the game reads; a short
# search writes its best genome and the pool file ("genomes.dat": int32 count, then int32 length
# and float32 values per genome), the same bytes from the same seed; a corrupt pool file is
# refused and left as it was.
#   genome_tool.sh GLIMRA_GENOME DATA_DIR WORK_DIR
set -u
tool=$1 data=$2 work=$3
out=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$out"' EXIT
"$tool" --placeholder --out "$out/NeuralGenome.json" || { echo "FAIL: --placeholder failed"; exit 1; }
grep -q '"chromosomes"' "$out/NeuralGenome.json" || { echo "FAIL: --placeholder wrote no genome"; exit 1; }
[ ! -e "$out/NeuralGenome.json.tmp" ] || { echo "FAIL: the temporary file was left"; exit 1; }

for run in a b; do
  "$tool" --content-dir "$data" --seed 1 --generations 1 --pool 8 --genomes "$out/$run.dat" --out "$out/$run.json" \
    2>"$out/$run.err" || { echo "FAIL: search $run: $(grep -v '^\[' "$out/$run.err" | tail -3)"; exit 1; }
done
grep -q '"fitness"' "$out/a.json" || { echo "FAIL: the search wrote no genome"; exit 1; }
cmp -s "$out/a.dat" "$out/b.dat" && cmp -s "$out/a.json" "$out/b.json" || { echo "FAIL: the same seed searched differently"; exit 1; }
# 8 genomes of 183 values: 4 + 8 * (4 + 183 * 4) bytes, the count first.
[ "$(stat -c %s "$out/a.dat")" = $((4 + 8 * (4 + 183 * 4))) ] || { echo "FAIL: genomes.dat is $(stat -c %s "$out/a.dat") bytes"; exit 1; }
[ "$(od -An -tu4 -N4 "$out/a.dat" | tr -d ' ')" = 8 ] || { echo "FAIL: the pool count is not 8"; exit 1; }

printf '\x05\x00\x00\x00\x01' >"$out/bad.dat"
cp "$out/bad.dat" "$out/bad.before"
"$tool" --content-dir "$data" --seed 1 --generations 1 --genomes "$out/bad.dat" --out "$out/bad.json" 2>"$out/bad.err"
rc=$?
[ "$rc" = 1 ] || { echo "FAIL: a corrupt pool exited $rc, expected 1"; exit 1; }
grep -q "bad.dat: ends inside" "$out/bad.err" || { echo "FAIL: no reason given: $(tail -2 "$out/bad.err")"; exit 1; }
cmp -s "$out/bad.dat" "$out/bad.before" && [ ! -e "$out/bad.json" ] || { echo "FAIL: a refused search wrote"; exit 1; }
echo "ok"

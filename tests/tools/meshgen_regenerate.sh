#!/usr/bin/env bash
# glimra-meshgen writes the shipped sled and rider meshes byte for byte from their sources; every
# mesh name of the part tables has both levels of detail; a broken source is refused and writes
# nothing.
#   meshgen_regenerate.sh GLIMRA_MESHGEN DATA_DIR WORKDIR
set -euo pipefail
tool=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work/out"
"$tool" "$data/Meshes/src" "$work/out" > /dev/null
for folder in SledParts RiderGear MenuBackground; do
  # Only the meshes: glimra-texgen's textures lie beside them.
  diff -r -x '*.png' "$data/Bundles/$folder" "$work/out/$folder" > "$work/diff.txt" ||
    { echo "FAIL: data/Bundles/$folder differs from what glimra-meshgen writes:" >&2; head "$work/diff.txt" >&2; exit 1; }
done
echo "meshes regenerate exactly"

# Mesh columns of the part tables (names without "_lod0"), at both levels.
missing=0
for table in "$data"/"Sled Upgrades - "*.csv; do
  while IFS= read -r name; do
    for lod in 0 1; do
      [ -f "$work/out/SledParts/${name}_lod$lod.gmesh" ] || { echo "FAIL: no mesh ${name}_lod$lod ($table)" >&2; missing=1; }
    done
  done < <(tail -n +3 "$table" | cut -d, -f9-11 | tr ',' '\n' | sed 's/_lod0//g' | grep -v '^$' | sort -u)
done
[ "$missing" = 0 ] || exit 1
for name in bar seat skis track hood; do  # the default names, the second try of every load
  for lod in 0 1; do [ -f "$work/out/SledParts/${name}_t1_mesh0_lod$lod.gmesh" ] || { echo "FAIL: no default ${name}" >&2; exit 1; }; done
done
echo "every part table mesh is there at both levels"

mkdir -p "$work/bad" "$work/badout"
sed 's/"ball"/"blob"/' "$data/Meshes/src/riders.json" > "$work/bad/riders.json"
cp "$data/Meshes/src/sled.json" "$data/Meshes/src/menu.json" "$work/bad/"
if "$tool" "$work/bad" "$work/badout" 2> "$work/bad.err" > /dev/null; then
  echo "FAIL: an unknown piece was accepted" >&2; exit 1
fi
grep -q 'a piece is a "box", a "tube" or a "ball"' "$work/bad.err" || { echo "FAIL: $(cat "$work/bad.err")" >&2; exit 1; }
sed 's/"bone": "Head"/"bone": "Tail"/' "$data/Meshes/src/riders.json" > "$work/bad/riders.json"
if "$tool" "$work/bad" "$work/badout" 2> "$work/bad.err" > /dev/null; then
  echo "FAIL: an unknown bone was accepted" >&2; exit 1
fi
grep -q 'no bone "Tail"' "$work/bad.err" || { echo "FAIL: $(cat "$work/bad.err")" >&2; exit 1; }
[ -z "$(ls -A "$work/badout")" ] || { echo "FAIL: a refused source wrote meshes" >&2; exit 1; }
echo "a broken source is refused"

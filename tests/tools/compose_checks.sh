#!/usr/bin/env bash
# glimra-compose: the atlas is R x R, a second composition of the same sled loads no mesh and
# bakes the same atlas, two tiers give different atlases, lod 0 writes the normal atlas.
#   compose_checks.sh GLIMRA_COMPOSE DATA_DIR WORKDIR
set -euo pipefail
tool=$1 data=$2 work=$3
# "W H" of a PNG from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }
rm -rf "$work" && mkdir -p "$work"
"$tool" --content-dir "$data" --tier 3 --resolution 256 --out "$work/atlas.png" --normal "$work/n.png" --twice \
  > "$work/log.txt"
grep -qE '^compose 1: [1-9][0-9]* meshes loaded$' "$work/log.txt" || { echo "FAIL: $(cat "$work/log.txt")" >&2; exit 1; }
grep -qx 'compose 2: 0 meshes loaded' "$work/log.txt" || { echo "FAIL: $(cat "$work/log.txt")" >&2; exit 1; }
[ "$(size "$work/atlas.png")" = "256 256" ] || { echo "FAIL: atlas.png is $(size "$work/atlas.png")" >&2; exit 1; }
[ "$(size "$work/n.png")" = "256 256" ] || { echo "FAIL: n.png is $(size "$work/n.png")" >&2; exit 1; }
cmp "$work/atlas.png" "$work/atlas-2.png" || { echo "FAIL: the second composition baked another atlas" >&2; exit 1; }
echo "twice: the same atlas, no mesh loaded again"
"$tool" --content-dir "$data" --tier 12 --lod 1 --resolution 256 --out "$work/t12.png" > /dev/null
"$tool" --content-dir "$data" --tier 3 --lod 1 --resolution 256 --out "$work/t3.png" > /dev/null
if cmp -s "$work/t3.png" "$work/t12.png"; then echo "FAIL: tiers 3 and 12 gave the same atlas" >&2; exit 1; fi
echo "tiers 3 and 12 differ"
if "$tool" --content-dir "$data" --tier 3 --lod 1 --normal "$work/x.png" --out "$work/y.png" 2> "$work/err.txt"; then
  echo "FAIL: a normal atlas was asked of lod 1" >&2; exit 1
fi
grep -q 'needs --lod 0' "$work/err.txt" || { echo "FAIL: $(cat "$work/err.txt")" >&2; exit 1; }
echo "lod 1 refuses a normal atlas"
"$tool" --content-dir "$data" --tier 2 --resolution 128 --out "$work/r.png" --rider "$work/rider" \
  --icon hood_t2_common "$work/icon.png" > /dev/null
[ "$(size "$work/rider_diffuse.png")" = "128 128" ] || { echo "FAIL: rider_diffuse.png is $(size "$work/rider_diffuse.png")" >&2; exit 1; }
for f in rider_normal rider_glow; do
  [ "$(size "$work/$f.png")" = "64 64" ] || { echo "FAIL: $f.png is $(size "$work/$f.png")" >&2; exit 1; }
done
[ "$(size "$work/icon.png")" = "256 256" ] || { echo "FAIL: icon.png is $(size "$work/icon.png")" >&2; exit 1; }
echo "the rider's three textures at full and half size, a part icon"
echo '{"bikeTier": 4}' > "$work/equipment.json"
"$tool" --content-dir "$data" --equipment "$work/equipment.json" --lod 1 --resolution 64 --out "$work/e.png" 2> "$work/e.err" > /dev/null ||
  { echo "FAIL: an equipment record: $(cat "$work/e.err")" >&2; exit 1; }
[ ! -s "$work/e.err" ] || { echo "FAIL: the record's sled was not repaired: $(head -3 "$work/e.err")" >&2; exit 1; }
echo '{"bikeTier": ' > "$work/broken.json"
if "$tool" --content-dir "$data" --equipment "$work/broken.json" --out "$work/b.png" 2> "$work/b.err" > /dev/null; then
  echo "FAIL: a broken equipment record was accepted" >&2; exit 1
fi
grep -q "broken.json" "$work/b.err" || { echo "FAIL: $(cat "$work/b.err")" >&2; exit 1; }
echo "an equipment record composes; a broken one is refused naming its file"

#!/usr/bin/env bash
# glimra-texgen writes the shipped textures byte for byte from their recipes, leaves none of
# them out, and refuses a bad recipe without writing anything.
#   texgen_regenerate.sh GLIMRA_TEXGEN DATA_DIR WORKDIR
set -euo pipefail
tool=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work/out"
"$tool" "$data/Textures/src" "$work/out" --content-dir "$data" > "$work/log.txt"
for folder in SledParts RiderGear Player Customization Ads; do
  # Only the pictures: the meshes beside them are glimra-meshgen's.
  diff <(cd "$data/Bundles/$folder" && find . -name '*.png' | sort) \
       <(cd "$work/out/$folder" && find . -name '*.png' | sort) > "$work/diff.txt" ||
    { echo "FAIL: the textures of data/Bundles/$folder are not the ones glimra-texgen writes:" >&2; head "$work/diff.txt" >&2; exit 1; }
  while IFS= read -r f; do
    cmp -s "$data/Bundles/$folder/$f" "$work/out/$folder/$f" ||
      { echo "FAIL: data/Bundles/$folder/$f differs from what glimra-texgen writes" >&2; exit 1; }
  done < <(cd "$work/out/$folder" && find . -name '*.png')
done
echo "textures regenerate exactly: $(cat "$work/log.txt")"

# Names the looks load beyond the tables.
for f in SledParts/baseframe_diffuse SledParts/track_diffuse SledParts/skis_diffuse SledParts/NoGlow \
         RiderGear/NoGlow RiderGear/m1_helmet_ao Player/EmptyNormalMap Ads/TestAdvert; do
  [ -f "$work/out/$f.png" ] || { echo "FAIL: no $f" >&2; exit 1; }
done
echo "the fixed names are there"

mkdir -p "$work/bad" "$work/badout"
sed 's/"stripes": {"color": "{brand0}", "width": 2, "gap": 10/"zigzag": {"color": "{brand0}", "width": 2, "gap": 10/' \
  "$data/Textures/src/textures.json" > "$work/bad/textures.json"
if "$tool" "$work/bad" "$work/badout" --content-dir "$data" 2> "$work/bad.err" > /dev/null; then
  echo "FAIL: an unknown layer was accepted" >&2; exit 1
fi
grep -q 'unknown layer "zigzag"' "$work/bad.err" || { echo "FAIL: $(cat "$work/bad.err")" >&2; exit 1; }
[ -z "$(ls -A "$work/badout")" ] || { echo "FAIL: a refused recipe wrote textures" >&2; exit 1; }
echo "a broken recipe is refused"

sed 's|"pictures": \["Ads/TestAdvert"\]|"pictures": ["../../escaped"]|' "$data/Textures/src/textures.json" > "$work/bad/textures.json"
if "$tool" "$work/bad" "$work/badout" --content-dir "$data" 2> "$work/bad.err" > /dev/null; then
  echo "FAIL: a picture named outside the bundles was accepted" >&2; exit 1
fi
grep -q 'is not a relative name inside the bundles' "$work/bad.err" || { echo "FAIL: $(cat "$work/bad.err")" >&2; exit 1; }
[ -z "$(ls -A "$work/badout")" ] && [ ! -e "$work/escaped.png" ] || { echo "FAIL: a refused picture was written" >&2; exit 1; }
echo "a picture outside the bundles is refused"
rm -rf "$work/out"

#!/usr/bin/env bash
# glimra-uiart writes the shipped interface sprites and loading pictures byte for byte from their
# SVG sources, and refuses a broken list without writing anything.
#   uiart_regenerate.sh GLIMRA_UIART DATA_DIR WORKDIR
set -euo pipefail
tool=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work/out"
"$tool" --help | grep -q "uiart.csv" || { echo "FAIL: glimra-uiart --help does not name its list" >&2; exit 1; }
"$tool" "$data/UI/src" "$work/out" > /dev/null
for f in Framework.png Framework.json; do
  cmp "$data/UI/$f" "$work/out/$f" || { echo "FAIL: data/UI/$f differs from what glimra-uiart writes" >&2; exit 1; }
done
diff -r "$data/UI/Loading" "$work/out/Loading" > "$work/diff.txt" ||
  { echo "FAIL: data/UI/Loading differs from what glimra-uiart writes:" >&2; head "$work/diff.txt" >&2; exit 1; }
diff -r "$data/UI/Tiles" "$work/out/Tiles" > "$work/diff.txt" ||
  { echo "FAIL: data/UI/Tiles differs from what glimra-uiart writes:" >&2; head "$work/diff.txt" >&2; exit 1; }
diff -r "$data/UI/BattlePass" "$work/out/BattlePass" > "$work/diff.txt" ||
  { echo "FAIL: data/UI/BattlePass differs from what glimra-uiart writes:" >&2; head "$work/diff.txt" >&2; exit 1; }
diff -r "$data/UI/Store" "$work/out/Store" > "$work/diff.txt" ||
  { echo "FAIL: data/UI/Store differs from what glimra-uiart writes:" >&2; head "$work/diff.txt" >&2; exit 1; }
[ "$(ls "$work/out/Loading" | wc -l)" = 4 ] || { echo "FAIL: not four loading pictures" >&2; exit 1; }
echo "interface art regenerates exactly"

# Every picture the store's graphics table names (background, overlay, corners, main-menu
# picture) is drawn.
missing=$(tail -n +2 "$data/Store Graphics.csv" | cut -d, -f2-5,9 | tr ',' '\n' | sort -u | grep . |
  while read -r name; do [ -f "$data/UI/Store/$name.png" ] || echo "$name"; done)
[ -z "$missing" ] || { echo "FAIL: the store names pictures glimra-uiart does not draw: $missing" >&2; exit 1; }

# --check agrees on the shipped art, and names a changed, a missing and a stray file without
# writing into the folder it checks.
"$tool" "$data/UI/src" "$data/UI" --check > /dev/null || { echo "FAIL: --check refuses the shipped art" >&2; exit 1; }
sed -i 's/"goal_timer"/"goal_clock"/' "$work/out/Framework.json"
rm "$work/out/Loading/holiday.png"
touch "$work/out/Tiles/stray.png"
before=$(ls -lR --time-style=full-iso "$work/out" | md5sum)
if "$tool" "$data/UI/src" "$work/out" --check > /dev/null 2> "$work/check.err"; then
  echo "FAIL: --check accepted a changed folder" >&2; exit 1
fi
for why in "Framework.json differs" "Loading/holiday.png is missing" "Tiles/stray.png is not drawn"; do
  grep -q "$why" "$work/check.err" || { echo "FAIL: --check did not say \"$why\": $(cat "$work/check.err")" >&2; exit 1; }
done
[ "$before" = "$(ls -lR --time-style=full-iso "$work/out" | md5sum)" ] || { echo "FAIL: --check wrote into the folder" >&2; exit 1; }
echo "the check names what differs"

mkdir -p "$work/bad"
cp "$data/UI/src/dot.svg" "$work/bad/"
refused() {  # LIST EXPECTED-MESSAGE
  printf "$1" > "$work/bad/uiart.csv"
  if "$tool" "$work/bad" "$work/badout" 2> "$work/bad.err" > /dev/null; then
    echo "FAIL: accepted: $1" >&2; exit 1
  fi
  grep -q "$2" "$work/bad.err" || { echo "FAIL: $1: $(cat "$work/bad.err")" >&2; exit 1; }
}
refused 'sprite,dot,dot.svg,32,32,\nsprite,dot,dot.svg,16,16,\n' '"dot" is listed twice'
refused 'sprite,dot,../dot.svg,32,32,\n' 'plain names in the source folder'
refused 'sprite,dot,dot.svg,32,32,20 0 20 0\n' 'wider than the sprite'
refused 'picture,dot,dot.svg,32,32,1 1 1 1\n' 'only for sprites'
refused 'sprite,dot,dot.svg,0,32,\n' 'the size must be'
refused 'sprite,gone,gone.svg,32,32,\n' 'cannot draw'
refused 'button,dot,dot.svg,32,32,\n' 'expected "sprite|picture|tile'
[ ! -e "$work/badout" ] || { echo "FAIL: a refused list wrote files" >&2; exit 1; }
echo "a broken art list is refused"

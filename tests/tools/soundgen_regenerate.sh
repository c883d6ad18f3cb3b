#!/usr/bin/env bash
# glimra-soundgen writes the shipped sounds and their list byte for byte from the recipes,
# --check passes on them, and a list missing a name or holding a broken file fails it.
#   soundgen_regenerate.sh GLIMRA_SOUNDGEN DATA_DIR WORKDIR
set -euo pipefail
tool=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
"$tool" "$data/Audio/src" "$work/out" > /dev/null
(cd "$work/out" && find . -type f | sort) > "$work/made.txt"
[ -s "$work/made.txt" ] || { echo "FAIL: nothing was written" >&2; exit 1; }
while read -r f; do
  cmp "$data/Audio/$f" "$work/out/$f" || { echo "FAIL: data/Audio/${f#./} differs from what glimra-soundgen writes" >&2; exit 1; }
done < "$work/made.txt"
# Every shipped sound file is one the recipes make (no stale file left behind).
(cd "$data/Audio" && find . -type f -name '*.wav' | sort) > "$work/shipped.txt"
if ! diff <(grep '\.wav$' "$work/made.txt") "$work/shipped.txt" > "$work/stale.txt"; then
  echo "FAIL: data/Audio and the recipes disagree on these files:" >&2; cat "$work/stale.txt" >&2; exit 1
fi
echo "sounds regenerate exactly ($(wc -l < "$work/made.txt") files)"

"$tool" --check "$data/Audio" > /dev/null
echo "the shipped sounds pass --check"

cp -r "$work/out" "$work/missing"
jq 'del(.sounds.howl_loop) | del(.playlists.race_playlist_random_2)' "$work/out/sounds.json" > "$work/missing/sounds.json"
if "$tool" --check "$work/missing" 2> "$work/missing.err" > /dev/null; then
  echo "FAIL: a list without howl_loop passed --check" >&2; exit 1
fi
grep -q 'the loop "howl_loop" is missing' "$work/missing.err" || { echo "FAIL: $(cat "$work/missing.err")" >&2; exit 1; }
grep -q 'the playlist "race_playlist_random_2" is missing' "$work/missing.err" || { echo "FAIL: $(cat "$work/missing.err")" >&2; exit 1; }

cp -r "$work/out" "$work/broken"
printf 'not a sound' > "$work/broken/ui/UI_popup.wav"
if "$tool" --check "$work/broken" 2> "$work/broken.err" > /dev/null; then
  echo "FAIL: a broken file passed --check" >&2; exit 1
fi
grep -q '"ui/UI_popup.wav" does not decode' "$work/broken.err" || { echo "FAIL: $(cat "$work/broken.err")" >&2; exit 1; }
echo "a list missing names or holding a broken file fails --check"

mkdir -p "$work/bad"
printf '{"sounds": [{"name": "beep", "length": 0.1, "node": {"type": "bleep"}}]}\n' > "$work/bad/ui.json"
if "$tool" "$work/bad" "$work/bad_out" 2> "$work/bad.err" > /dev/null; then
  echo "FAIL: a recipe with an unknown node was accepted" >&2; exit 1
fi
grep -q 'ui.json: "beep": unknown node type "bleep"' "$work/bad.err" || { echo "FAIL: $(cat "$work/bad.err")" >&2; exit 1; }
[ ! -e "$work/bad_out" ] || { echo "FAIL: a refused recipe wrote files" >&2; exit 1; }
echo "a broken recipe is refused and writes nothing"

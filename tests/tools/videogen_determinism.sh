#!/usr/bin/env bash
# glimra-videogen makes the same bytes on every run, keeps to its sizes, draws the game's own
# frames of the teacher's run (its first picture is the game's recording under the title band),
# and --check finds a thumbnail that is not the lesson's first picture.
# Usage: videogen_determinism.sh VIDEOGEN GLIMRA DATA LESSONS WORKDIR
set -euo pipefail
videogen=$1 glimra=$2 data=$3 lessons=$4 work=$5
rm -rf "$work"
mkdir -p "$work/a" "$work/b" "$work/data"
"$videogen" --game "$glimra" --data "$data" --lessons "$lessons" --out "$work/a" --thumbnails "$work/thumbs" >/dev/null 2>"$work/a.err" ||
  { echo "FAIL: the first run failed"; tail -5 "$work/a.err"; exit 1; }
"$videogen" --game "$glimra" --data "$data" --lessons "$lessons" --out "$work/b" >/dev/null 2>"$work/b.err" ||
  { echo "FAIL: the second run failed"; tail -5 "$work/b.err"; exit 1; }
for f in Drillyard_Skill_Leaning.webm Drillyard_Skill_Leaning_low.webm; do
  cmp "$work/a/Drillyard/Videos/$f" "$work/b/Drillyard/Videos/$f" || { echo "FAIL: $f differs between runs"; exit 1; }
done
size=$(stat -c %s "$work/a/Drillyard/Videos/Drillyard_Skill_Leaning.webm")
low=$(stat -c %s "$work/a/Drillyard/Videos/Drillyard_Skill_Leaning_low.webm")
[ "$low" -lt "$size" ] || { echo "FAIL: the low copy ($low) is not smaller than the lesson ($size)"; exit 1; }
head -c 4 "$work/a/Drillyard/Videos/Drillyard_Skill_Leaning.webm" | od -An -tx1 | grep -q "1a 45 df a3" ||
  { echo "FAIL: not a WebM (EBML) file"; exit 1; }

# The first picture below the title band is the game's frame at the teacher's start, halved.
"$glimra" --headless --data-dir "$work/player" --content-dir "$data" --dev-mode skill Drillyard_Skill_Leaning 1 \
  --input watch --record-frames "$work/frames.raw" --record-seconds 0.1 >/dev/null 2>"$work/game.err" ||
  { echo "FAIL: the game did not record"; tail -5 "$work/game.err"; exit 1; }
PYTHONPATH="$(dirname "$0")" python3 - "$work/frames.raw" "$work/thumbs/Drillyard_Skill_Leaning.png" <<'PY' || exit 1
import sys
from pngread import load
raw = open(sys.argv[1], "rb")
magic, w, h = raw.readline().split()
w, h = int(w), int(h)
assert magic == b"glimra-frames" and (w, h) == (1280, 720), (magic, w, h)
frame = raw.read(w * h * 4)
pw, ph, bpp, pic = load(sys.argv[2])
assert (pw, ph) == (640, 360), (pw, ph)
off = 0
for y in range(60, ph, 7):
    for x in range(0, pw, 13):
        for k in range(3):
            s = sum(frame[((2 * y + dy) * w + 2 * x + dx) * 4 + k] for dy in (0, 1) for dx in (0, 1))
            off = max(off, abs((s + 2) // 4 - pic[y][x * bpp + k]))
if off > 1:
    print("FAIL: the first picture is not the game's frame (off by %d)" % off)
    sys.exit(1)
PY

# --check against a data folder holding the thumbnail just made, then a wrong one.
cp -r "$data/." "$work/data/"
cp "$work/thumbs/Drillyard_Skill_Leaning.png" "$work/data/Drillyard/Thumbnails/"
"$videogen" --game "$glimra" --data "$work/data" --lessons "$lessons" --check >"$work/check.out" 2>&1 ||
  { echo "FAIL: --check refused the thumbnail it made"; cat "$work/check.out"; exit 1; }
grep -q "1 thumbnails match" "$work/check.out" || { echo "FAIL: no check line"; cat "$work/check.out"; exit 1; }
cp "$data/Drillyard/Thumbnails/Drillyard_Skill_Braking.png" "$work/data/Drillyard/Thumbnails/Drillyard_Skill_Leaning.png"
if "$videogen" --game "$glimra" --data "$work/data" --lessons "$lessons" --check >"$work/bad.out" 2>&1; then
  echo "FAIL: --check took another lesson's picture"; exit 1
fi
grep -q "is not the lesson's first picture" "$work/bad.out" || { echo "FAIL: no reason given"; cat "$work/bad.out"; exit 1; }
echo "videogen: the same bytes twice, the game's own frames, checks pass and fail as they should"

#!/usr/bin/env bash
# glimra-videogen makes the same bytes on every run, keeps to its sizes, and --check finds a
# thumbnail that is not the lesson's first picture.
# Usage: videogen_determinism.sh VIDEOGEN DATA LESSONS WORKDIR
set -euo pipefail
videogen=$1 data=$2 lessons=$3 work=$4
rm -rf "$work"
mkdir -p "$work/a" "$work/b" "$work/data/Drillyard" "$work/data/Subtitles" "$work/data/Audio/music"
"$videogen" --data "$data" --lessons "$lessons" --out "$work/a" --thumbnails "$work/thumbs" >/dev/null 2>"$work/a.err"
"$videogen" --data "$data" --lessons "$lessons" --out "$work/b" >/dev/null 2>"$work/b.err"
for f in Drillyard_Skill_Leaning.webm Drillyard_Skill_Leaning_low.webm; do
  cmp "$work/a/Drillyard/Videos/$f" "$work/b/Drillyard/Videos/$f" || { echo "FAIL: $f differs between runs"; exit 1; }
done
size=$(stat -c %s "$work/a/Drillyard/Videos/Drillyard_Skill_Leaning.webm")
low=$(stat -c %s "$work/a/Drillyard/Videos/Drillyard_Skill_Leaning_low.webm")
[ "$low" -lt "$size" ] || { echo "FAIL: the low copy ($low) is not smaller than the lesson ($size)"; exit 1; }
head -c 4 "$work/a/Drillyard/Videos/Drillyard_Skill_Leaning.webm" | od -An -tx1 | grep -q "1a 45 df a3" ||
  { echo "FAIL: not a WebM (EBML) file"; exit 1; }

# --check against a data folder holding the thumbnails just made, then a wrong one.
cp -r "$data/Subtitles/Drillyard_Skill_Leaning" "$work/data/Subtitles/"
mkdir -p "$work/data/Drillyard/Thumbnails"
cp "$work/thumbs/Drillyard_Skill_Leaning.png" "$work/data/Drillyard/Thumbnails/"
"$videogen" --data "$work/data" --lessons "$lessons" --check >"$work/check.out" 2>&1 ||
  { echo "FAIL: --check refused the thumbnail it made"; cat "$work/check.out"; exit 1; }
grep -q "1 thumbnails match" "$work/check.out" || { echo "FAIL: no check line"; cat "$work/check.out"; exit 1; }
cp "$data/Drillyard/Thumbnails/Drillyard_Skill_Braking.png" "$work/data/Drillyard/Thumbnails/Drillyard_Skill_Leaning.png"
if "$videogen" --data "$work/data" --lessons "$lessons" --check >"$work/bad.out" 2>&1; then
  echo "FAIL: --check took another lesson's picture"; exit 1
fi
grep -q "is not the lesson's first picture" "$work/bad.out" || { echo "FAIL: no reason given"; cat "$work/bad.out"; exit 1; }
echo "videogen: the same bytes twice, checks pass and fail as they should"

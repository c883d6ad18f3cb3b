#!/usr/bin/env bash
# Twenty seconds into a full-throttle race of norway_fjord the picture shows the rider's sled (the
# red of its hood) with the rider's navy gear beside it, and the camera log has one line a fixed
# step: the camera starts its short start clip's offset ahead of the rider and glides in, then
# stays within its slack of the followed rider across, and its distance grows by
# the zoom from the zoomed-in offset to the offset, never shrinking. The name tags show at the
# start and hide shortly after it; a sled's shadow lies on the snow under it.
#   glimra_dev_race_picture.sh GLIMRA PNG_COUNT CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 count=$2 content=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"

"$glimra" --headless --content-dir "$content" --data-dir "$work/data" --dev-race norway_fjord --input hold \
  --frames 1200 --screenshot "$work/race.png" --camera-log "$work/cam.csv" >"$work/race.out" 2>"$work/race.err" ||
  fail "race: $(tail -3 "$work/race.err")"
red=$("$count" "$work/race.png" 150 255 0 80 0 80)
[ "$red" -gt 100 ] || fail "only $red red pixels: no sled in the picture"
navy=$("$count" "$work/race.png" 10 55 15 70 60 140 NEAR 150 255 0 80 0 80 60)
[ "$navy" -gt 60 ] || fail "only $navy navy pixels beside the sled: no rider in the picture"
echo "ok: the sled and its rider are drawn ($red red pixels, $navy navy beside them)"
# The local rider's tag is yellow above the sleds (the top 340 rows left of the gravity dial, whose
# needle is yellow too: no yellow there but tags).
# The tags hide 0.35 s after the start, so mid-race none shows; 0.3 s into the race they do.
tag=$("$count" "$work/race.png" 200 255 160 235 0 110 0 0 1000 340)
[ "$tag" -eq 0 ] || fail "$tag yellow name tag pixels twenty seconds in: the tags did not hide after the start"
"$glimra" --headless --content-dir "$content" --data-dir "$work/data-start" --dev-race norway_fjord --input hold \
  --frames 99 --screenshot "$work/start.png" >"$work/start.out" 2>"$work/start.err" ||
  fail "start: $(tail -3 "$work/start.err")"
tag=$("$count" "$work/start.png" 200 255 160 235 0 110 0 0 1000 340)
[ "$tag" -gt 20 ] || fail "only $tag yellow pixels above the sleds at the start: no name tag"
echo "ok: the name tags show at the start ($tag pixels of the player's) and are hidden mid-race"

# The ground shadow: seen from the race camera's low angle it is a thin strip, plainest under a
# sled in the air. Eleven seconds into norway_drops the player's sled flies high above the snow
# (its red in the top rows) and its shadow lies dark on the white snow below it.
"$glimra" --headless --content-dir "$content" --data-dir "$work/data-drops" --dev-race norway_drops --input hold \
  --frames 753 --screenshot "$work/drops.png" >"$work/drops.out" 2>"$work/drops.err" ||
  fail "norway_drops: $(tail -3 "$work/drops.err")"
high=$("$count" "$work/drops.png" 150 255 0 80 0 80 0 0 1280 300)
[ "$high" -gt 100 ] || fail "only $high red pixels in the top rows: the sled is not in the air"
shade=$("$count" "$work/drops.png" 0 150 0 155 0 170 540 395 200 50)
[ "$shade" -gt 100 ] || fail "only $shade dark pixels on the snow under the flying sled: no shadow"
echo "ok: the flying sled's shadow lies on the snow ($shade dark pixels)"

[ "$(head -n1 "$work/cam.csv")" = "time,camera_x,camera_y,camera_z,fov,rider_x,rider_y" ] || fail "cam.csv header: $(head -n1 "$work/cam.csv")"
lines=$(($(wc -l <"$work/cam.csv") - 1))
[ "$lines" -ge 1100 ] && [ "$lines" -le 1200 ] || fail "cam.csv: $lines steps logged in 1200 frames"
# The camera asset's offsets and slack (x from -3, 6 wide), and its short start clip: the camera
# begins that clip's x offset ahead (a standing start sits at the slack's back edge without it) and
# glides onto its framing over the clip's length.
read -r ox oz zoz clip cx < <(python3 -c 'import json,sys; c=json.load(open(sys.argv[1])); s=c["clips"]["Start NoBillboard"]; print(c["offset"][0], c["offset"][2], c["offsetZoomedIn"][2], s["length"], s["x"][0][1])' \
  "$content/Player/RaceCamera.json")
awk -F, -v ox="$ox" -v oz="$oz" -v zoz="$zoz" -v clip="$clip" -v cx="$cx" '
  NR == 1 { next }
  NR == 2 && $2 - $6 - ox <= -3.01 + cx / 2 { printf "step 1: camera x %s, rider x %s: the start clip did not play\n", $2, $6; bad = 1; exit 1 }
  { d = $2 - $6 - ox; high = NR - 1 <= clip * 60 + 1 ? 3.01 + cx : 3.01
    if (d < -3.01 || d > high) { printf "step %d: camera x %s, rider x %s\n", NR - 1, $2, $6; bad = 1; exit 1 } }
  NR == 2 { z0 = $4 }
  NR > 2 && $4 > prev + 0.001 { printf "step %d: the camera came nearer (%s after %s)\n", NR - 1, $4, prev; bad = 1; exit 1 }
  { prev = $4 }
  END {
    if (bad) exit 1
    grow = z0 - prev; want = zoz - oz
    if (grow < want - 0.05 || grow > want + 0.05) { printf "the distance grew by %.3f, not %.3f\n", grow, want; exit 1 }
    printf "ok: the camera stays within its slack, its distance grew by %.3f\n", grow
  }' "$work/cam.csv" || fail "cam.csv: the framing is off"

"$glimra" --headless --content-dir "$content" --data-dir "$work/data2" --dev-race norway_fjord --input hold \
  --frames 10 --camera-log "$work/no-such-folder/cam.csv" >"$work/bad.out" 2>"$work/bad.err" && fail "an unwritable camera log passed"
grep -qF -- "--camera-log" "$work/bad.err" || fail "an unwritable camera log: $(tail -3 "$work/bad.err")"
echo "ok: an unwritable camera log is refused"

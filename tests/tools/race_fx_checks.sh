#!/usr/bin/env bash
# The developer race's sounds and snow, as the game runs it headless:
#   race_fx_checks.sh GLIMRA PNG_REGION_DIFF DATA WORKDIR
# - the audio log of a full-throttle race (a lean over one jump) on the level's own sled tier
#   holds the race playlist, the lane-0 engine start, the seven loops, a landing impact and the
#   finish sound;
# - as the seven sleds pull away from the gate (every race starts from the same settled sleds),
#   the screenshots show spray behind them: against the same frames without the sled particles
#   (a content folder without SledParticles.json), the pixels behind the sled differ and those
#   in front of it hardly do. Three frames of the first second and a half are added up, so the
#   check does not hang on one frame's cloud.
set -euo pipefail
glimra=$1 diff=$2 data=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
cd "$work"

finish="$(cd "$(dirname "$0")/../fixtures/race" && pwd)/ramp_park_finish.txt"
"$glimra" --headless --dev-race forest_ramp_park --input "$finish" --audio-log a.jsonl --data-dir "$work/race" > race.txt
has() { grep -q -- "$1" a.jsonl || { echo "FAIL: a.jsonl has no $2" >&2; exit 1; }; }
grep -qE '"event":"playlist".*"name":"race_playlist_random_[12]"' a.jsonl || { echo "FAIL: no switch to a race playlist" >&2; exit 1; }
has '"clip":"engine_[24]stroke_start","event":"play"' "lane-0 engine start"
[ "$(grep -c '"clip":"engine_[24]stroke_start","event":"play"' a.jsonl)" = 1 ] || { echo "FAIL: the engine start played more than once" >&2; exit 1; }
for loop in burnout_loop slide_loop_packed slide_loop_powder slide_loop_ice slide_loop_ramp slide_loop_water howl_loop; do
  grep -qE "\"event\":\"play\".*\"sound\":\"$loop\"" a.jsonl || { echo "FAIL: the loop $loop never started" >&2; exit 1; }
done
grep -qE '"event":"play".*"sound":"impact_(packed|powder|ramp|water)_(weak|strong)"' a.jsonl || { echo "FAIL: no landing impact" >&2; exit 1; }
grep -qE '"event":"play".*"sound":"race_(win|lose)"' a.jsonl || { echo "FAIL: no race_win or race_lose" >&2; exit 1; }
grep -qE '"clip":"(jingle|loop)","event":"playlist","name":"end_race_playlist"' a.jsonl || { echo "FAIL: no end-of-race music" >&2; exit 1; }
echo "the race's audio log holds the playlist, the engine start, the seven loops, an impact and the finish"

# The same content without the sled particles.
mkdir -p plain/Player
for f in "$data"/*; do [ "$(basename "$f")" = Player ] || ln -s "$f" "plain/$(basename "$f")"; done
for f in "$data"/Player/*; do [ "$(basename "$f")" = SledParticles.json ] || ln -s "$f" "plain/Player/$(basename "$f")"; done
# The camera keeps the sled at the picture's middle (1280x720): behind it is the left of the middle.
behind=0 ahead=0
for frames in 100 130 160; do
  "$glimra" --headless --dev-race forest_ramp_park --input hold --frames "$frames" --screenshot "fx-$frames.png" \
    --data-dir "$work/fx-$frames" > /dev/null
  "$glimra" --headless --dev-race forest_ramp_park --input hold --frames "$frames" --screenshot "plain-$frames.png" \
    --data-dir "$work/plain-data-$frames" --content-dir "$work/plain" > /dev/null 2> plain.err
  b=$("$diff" "fx-$frames.png" "plain-$frames.png" 440 250 620 470 24)
  a=$("$diff" "fx-$frames.png" "plain-$frames.png" 720 250 900 470 24)
  echo "frame $frames: pixels changed by the snow behind the sled $b, ahead of it $a"
  behind=$((behind + b)) ahead=$((ahead + a))
done
# About 3,000 behind and a few dozen ahead today.
[ "$behind" -ge 1000 ] || { echo "FAIL: no spray behind the sleds ($behind pixels)" >&2; exit 1; }
[ $((4 * ahead)) -lt "$behind" ] || { echo "FAIL: snow ahead of the sled ($ahead pixels) near that behind it ($behind)" >&2; exit 1; }
echo "the screenshots show spray behind the sleds"

#!/usr/bin/env bash
# The developer race's sounds and snow, as the game runs it headless:
#   race_fx_checks.sh GLIMRA PNG_REGION_DIFF DATA WORKDIR
# - the audio log of a held-throttle race on the level's own sled tier holds the race playlist, the
#   lane-0 engine start, the seven loops, a landing impact and the finish sound;
# - 953 frames in (the race opens 53 frames after the level, once the looks stand), the
#   screenshot shows spray behind the sled: against the same frame without the sled particles
#   (a content folder without SledParticles.json), the pixels behind the sled differ and those in
#   front of it hardly do.
set -euo pipefail
glimra=$1 diff=$2 data=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
cd "$work"

"$glimra" --headless --dev-race forest_ramp_park --input hold --audio-log a.jsonl --data-dir "$work/race" > race.txt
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
"$glimra" --headless --dev-race forest_ramp_park --input hold --frames 953 --screenshot fx.png --data-dir "$work/fx" > /dev/null
"$glimra" --headless --dev-race forest_ramp_park --input hold --frames 953 --screenshot plain.png --data-dir "$work/plain-data" \
  --content-dir "$work/plain" > /dev/null 2> plain.err
# The camera keeps the sled at the picture's middle (1280x720): behind it is the left of the middle.
behind=$("$diff" fx.png plain.png 440 250 620 470 24)
ahead=$("$diff" fx.png plain.png 720 250 900 470 24)
echo "pixels changed by the snow: behind the sled $behind, ahead of it $ahead"
[ "$behind" -ge 800 ] || { echo "FAIL: no spray behind the sled" >&2; exit 1; }
[ "$ahead" -lt "$behind" ] || { echo "FAIL: more snow ahead of the sled than behind it" >&2; exit 1; }
echo "the screenshot shows spray behind the sled"

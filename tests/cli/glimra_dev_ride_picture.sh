#!/usr/bin/env bash
# The developer ride's picture shows the sled and its rider: four seconds into a full-throttle ride
# of forest_ramp_park the camera has left the red start gate behind, so the red of the sled's hood
# is all the strong red in the frame, and the rider's navy gear sits beside it.
#   glimra_dev_ride_picture.sh GLIMRA PNG_COUNT CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 count=$2 content=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"

"$glimra" --headless --content-dir "$content" --data-dir "$work/data" --dev-level forest_ramp_park --dev-ride hold \
  --frames 240 --screenshot "$work/ride.png" >"$work/ride.out" 2>"$work/ride.err" || fail "ride: $(tail -3 "$work/ride.err")"
red=$("$count" "$work/ride.png" 150 255 0 80 0 80)
[ "$red" -gt 150 ] || fail "only $red red pixels: no sled in the picture"
navy=$("$count" "$work/ride.png" 10 55 15 70 60 140 NEAR 150 255 0 80 0 80 60)
[ "$navy" -gt 100 ] || fail "only $navy navy pixels beside the sled: no rider in the picture"
echo "ok: the sled and rider are drawn ($red red pixels, $navy navy beside them)"

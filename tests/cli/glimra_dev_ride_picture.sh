#!/usr/bin/env bash
# The developer ride's picture shows the sled and its rider: four seconds into a full-throttle ride
# of forest_ramp_park the camera has left the red start gate behind, so the red of the sled's hood
# is all the strong red in the frame, and the rider sits beside it in the skin booth's neutral grey
# (the ride's default rider has no gear colours, and the booth paints a missing colour grey; the
# trees and mountains behind are green- or blue-tinged greys).
#   glimra_dev_ride_picture.sh GLIMRA PNG_COUNT CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 count=$2 content=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"

"$glimra" --headless --content-dir "$content" --data-dir "$work/data" --dev-level forest_ramp_park --dev-ride hold \
  --frames 240 --screenshot "$work/ride.png" >"$work/ride.out" 2>"$work/ride.err" || fail "ride: $(tail -3 "$work/ride.err")"
red=$("$count" "$work/ride.png" 150 255 0 80 0 80)
[ "$red" -gt 150 ] || fail "only $red red pixels: no sled in the picture"
grey=$("$count" "$work/ride.png" 105 120 105 120 111 128 NEAR 150 255 0 80 0 80 60)
[ "$grey" -gt 60 ] || fail "only $grey grey pixels beside the sled: no rider in the picture"
echo "ok: the sled and rider are drawn ($red red pixels, $grey grey beside them)"

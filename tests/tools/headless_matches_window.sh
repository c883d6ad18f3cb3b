#!/usr/bin/env bash
# The same start gate in a window under a virtual X server and headless: the screenshots match,
# and again with the player's anti-aliasing setting on (the settings section saved with
# "graphicsFXAA" true in both data folders).
#   headless_matches_window.sh GLIMRA PNG_COMPARE WORKDIR [GLIMRA_USERDATA]
set -euo pipefail
source "$(dirname "$0")/../shared/xvfb.sh"
glimra=$1 compare=$2 work=$3 userdata=${4:-}
rm -rf "$work" && mkdir -p "$work"
both() {
  in_xvfb 1600x900x24 "$glimra" --frames 20 --dev-level norway_fjord \
    --screenshot "$work/$1-window.png" --data-dir "$work/$1-window"
  "$glimra" --headless --frames 20 --dev-level norway_fjord --screenshot "$work/$1-headless.png" \
    --data-dir "$work/$1-headless"
  "$compare" "$work/$1-window.png" "$work/$1-headless.png" 1.0 0.995
}
both plain
[ -n "$userdata" ] || exit 0
for d in fxaa-window fxaa-headless; do
  "$userdata" init "$work/$d" >/dev/null
  sed -i 's/\\"graphicsFXAA\\":false/\\"graphicsFXAA\\":true/' "$work/$d/not-logged-in/Data/Unencrypted-Settings+Data.glmx"
done
both fxaa

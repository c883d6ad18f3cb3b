#!/usr/bin/env bash
# The same start gate in a window under a virtual X server and headless: the screenshots match.
#   headless_matches_window.sh GLIMRA PNG_COMPARE WORKDIR
set -euo pipefail
glimra=$1 compare=$2 work=$3
rm -rf "$work" && mkdir -p "$work/window" "$work/headless"
xvfb-run -a -s "-screen 0 1600x900x24" "$glimra" --frames 20 --dev-level norway_fjord \
  --screenshot "$work/window.png" --data-dir "$work/window"
"$glimra" --headless --frames 20 --dev-level norway_fjord --screenshot "$work/headless.png" --data-dir "$work/headless"
"$compare" "$work/window.png" "$work/headless.png" 1.0 0.995

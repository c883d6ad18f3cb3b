#!/usr/bin/env bash
# Runs the game for a few frames and checks the screenshot it writes: a PNG of the window size.
#   glimra_png.sh headless|window GLIMRA WORKDIR
set -euo pipefail
source "$(dirname "$0")/../shared/xvfb.sh"
mode=$1 glimra=$2 work=$3
rm -rf "$work" && mkdir -p "$work/data"
png="$work/last-frame.png"
if [ "$mode" = window ]; then
  in_xvfb 1600x900x24 "$glimra" --frames 5 --screenshot "$png" --data-dir "$work/data"
else
  "$glimra" --headless --frames 120 --screenshot "$png" --data-dir "$work/data"
fi
[ -s "$png" ] || { echo "no screenshot written"; exit 1; }
sig=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
[ "$sig" = 89504e470d0a1a0a ] || { echo "not a PNG: $sig"; exit 1; }
size=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
read -r w0 w1 w2 w3 h0 h1 h2 h3 <<<"$size"
w=$(( (w0 << 24) | (w1 << 16) | (w2 << 8) | w3 ))
h=$(( (h0 << 24) | (h1 << 16) | (h2 << 8) | h3 ))
[ "$w" -eq 1280 ] && [ "$h" -eq 720 ] || { echo "screenshot is ${w}x${h}, not 1280x720"; exit 1; }
echo "ok: $mode screenshot ${w}x${h}"

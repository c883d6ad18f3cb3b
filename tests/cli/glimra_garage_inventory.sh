#!/usr/bin/env bash
# The developer garage menu's hosts of the sled inventory tab and of the trail lists, and the
# trail preview's picture at 1280x720: the sled drawn, not the image's bare white.
#   glimra_garage_inventory.sh GLIMRA PNG_COUNT CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 count=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D")
run first --input "$fixtures/startup/accept_terms.txt" --frames 300
run inventory --dev-menu DevGarageMenu --input "$fixtures/garage/sled_inventory.txt"
has inventory "inventory category Ecu subtab Upgrade items 1 selected 0"
has inventory "inventory category Hood subtab Customize items 12 selected 0"
has inventory "inventory none"
run trails --dev-menu DevGarageMenu --input "$fixtures/garage/trails.txt"
has trails "trails default_trail hellracer_fire_trail cyber_trail gold_dust_trail selected 0 cover no"
has trails "trails default_trail hellracer_fire_trail cyber_trail gold_dust_trail selected 1 cover yes"
has trails "trails none"
has trails "menus MainMenu DevGarageMenu | popups"
run trail_picture --dev-menu DevGarageMenu --input "$fixtures/garage/trails_open.txt" --frames 200 \
  --screenshot "$work/trails.png"
png_ok "$work/trails.png" || fail "no 1280x720 picture of the trail lists"
white=$("$count" "$work/trails.png" 250 255 250 255 250 255 440 160 400 400)
[ "$white" -lt 80000 ] || fail "the trail preview: $white white pixels of 160000 (the bare image)"
echo "ok"

#!/usr/bin/env bash
# The developer garage menu's hosts of the sled inventory tab and of the trail lists.
#   glimra_garage_inventory.sh GLIMRA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 content=$2 fixtures=$3 work=$4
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
echo "ok"

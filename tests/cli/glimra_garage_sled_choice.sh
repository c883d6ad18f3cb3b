#!/usr/bin/env bash
# The developer garage menu's sled choice with rarities: Epic at tier 5 calls back with 52; its
# part comparison opens; the race's offer for tier 3 opens the sled list there, garage-less.
#   glimra_garage_sled_choice.sh GLIMRA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 content=$2 fixtures=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D")
run first --input "$fixtures/startup/accept_terms.txt" --frames 300
run choice --dev-menu DevGarageMenu --input "$fixtures/garage/sled_choice.txt"
has choice "choice 52"
has choice "menus MainMenu DevGarageMenu | popups"
run dev --dev-menu DevGarageMenu --input "$fixtures/garage/dev_garage.txt"
has dev "menus MainMenu DevGarageMenu | popups DetailComparisonPopup"
has dev "menus MainMenu DevGarageMenu BikesMenu | popups"
has dev "sledlist tier 3 locked equipped 1 soft 2200 hard 155 discount none buy shown garageless yes"
echo "ok"

#!/usr/bin/env bash
# The developer garage menu's sled choice with rarities: Epic at tier 5 calls back with 52.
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
echo "ok"

#!/usr/bin/env bash
# The race's picture follows the player's "graphicsFXAA" setting as the game reads it from the
# settings section in the data folder:
#   antialiasing_checks.sh GLIMRA GLIMRA_USERDATA PNG_REGION_DIFF DATA WORKDIR
# - off (a fresh data folder: the default) and on (the section saved with the setting on), the
#   same moment of the same race: the pictures differ along edges only (the pass leaves flat
#   areas as they are), while a second run with it off draws exactly the first picture;
# - the game keeps the player's choice in the section.
set -euo pipefail
glimra=$1 userdata=$2 diff=$3 data=$4 work=$5
source "$(dirname "$0")/../cli/common.sh"
fresh "$work"
cd "$work"

"$userdata" init "$work/on" >init.out 2>init.err || fail "init: $(tail -3 init.err)"
settings="$work/on/not-logged-in/Data/Unencrypted-Settings+Data.glmx"
grep -qF '\"graphicsFXAA\":false' "$settings" || fail "the saved settings hold no \"graphicsFXAA\":false"
sed -i 's/\\"graphicsFXAA\\":false/\\"graphicsFXAA\\":true/' "$settings"

shot() {
  "$glimra" --headless --content-dir "$data" --data-dir "$1" --dev-race norway_fjord --input hold --frames 150 \
    --screenshot "$2" >"$2.out" 2>"$2.err" || fail "$2: $(tail -3 "$2.err")"
  png_ok "$2" || fail "$2 is not a 1280x720 PNG"
}
shot "$work/off" off.png
shot "$work/on" on.png
shot "$work/off-again" off-again.png

again=$("$diff" off.png off-again.png 0 0 1280 720 0)
[ "$again" -eq 0 ] || fail "$again pixels differ between two runs with the setting off"
changed=$("$diff" off.png on.png 0 0 1280 720 8)
echo "pixels changed by the anti-aliasing: $changed of 921600"
[ "$changed" -ge 1000 ] || fail "only $changed pixels changed: the setting did not reach the picture"
[ "$changed" -le 92160 ] || fail "$changed pixels changed: more than the edges"
grep -qF '\"graphicsFXAA\":true' "$settings" || fail "the game did not keep the setting on"
echo "ok: the picture follows \"graphicsFXAA\""

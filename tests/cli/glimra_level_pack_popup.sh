#!/usr/bin/env bash
# The level pack popup as a moderator meets it: a stored pack index past the last pack selects the
# last, "career8"; adding the track goes to the disabled pack requests and ends in the error popup
# with their message, the chosen index stored as 9.
#   glimra_level_pack_popup.sh GLIMRA GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$source/data")
data="$work/D"

"$userdata" pref "$data" set level_pack_popup_pack_index 12 >/dev/null
run pack --data-dir "$data" --dev-menu LevelPackPopup --input "$source/tests/fixtures/devtools/level_pack.txt"
has pack "widget PackDropdown career8"
has pack "text Message Zarnnet requests are disabled in Glimra."
has pack "menus MainMenu | popups LevelPackPopup GenericErrorPopup"
grep -q '"level_pack_popup_pack_index": 9' "$data/prefs.json" || fail "stored index: $(cat "$data/prefs.json")"
echo "ok: the last pack chosen, the disabled request's error shown, the index kept within the packs"

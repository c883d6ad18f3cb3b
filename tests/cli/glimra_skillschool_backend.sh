#!/usr/bin/env bash
# The skill school against a local glimra-server that has the build's skillschool-server folder
# published, as scripts/run sets it up: opening a skill loads its pack and levels and the tracks
# menu stays. Offline the same press shows the error popup and the log names the request.
#   glimra_skillschool_backend.sh GLIMRA SERVER SKILLSCHOOL_SERVER_DIR CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 server=$2 packs=$3 data=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

"$server" --db "$work/server.sqlite" --publish-career "$packs" >"$work/publish.out" ||
  fail "publishing the skill school's packs: $(cat "$work/publish.out")"
grep -qx "pack drillyard_pack_leaning 3" "$work/publish.out" || fail "no Leaning pack: $(cat "$work/publish.out")"
start_server "$server" "$work/server.sqlite"

# open NAME ARGS...: the skill menu, Leaning pressed, the stack and the tracks menu printed.
open() {
  run_exits "$1" 0 "$glimra" --headless --data-dir "$work/$1" --content-dir "$data" --verbose \
    --dev-menu DrillyardSkillMenu --input "$fixtures/open_loaded.txt" "${@:2}"
  stack=$(grep '^menus MainMenu DrillyardSkillMenu' "$work/$1.out" || true)
}

open online --backend "$server_url"
grep -q DrillyardTracksMenu <<<"$stack" || fail "online: the tracks menu closed: $stack $(grep -i 'skill school' "$work/online.err")"
grep -q GenericErrorPopup <<<"$stack" && fail "online: the error popup shows: $stack"
grep -qx "skill levels loaded" "$work/online.out" || fail "online: the levels did not come: $(cat "$work/online.out")"
grep -q "Skill school: the levels did not load" "$work/online.err" && fail "online: $(grep 'Skill school' "$work/online.err")"
echo "ok: online the levels load"

open offline
grep -q GenericErrorPopup <<<"$stack" || fail "offline: no error popup: $stack"
grep -q "Skill school: the levels did not load: glimra/getlevelpack (pack drillyard_pack_leaning): " "$work/offline.err" ||
  fail "offline: the request is not named: $(grep -i 'skill school' "$work/offline.err")"
echo "ok: offline the error popup, the request named"

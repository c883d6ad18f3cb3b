#!/usr/bin/env bash
# glimra-userdata chest over a data folder: a gained chest goes to slot 1 beside the victory
# chest; starting its countdown takes the server time from a live glimra-server and leaves the
# ready notification in the folder's list; a countdown without a backend, a second countdown,
# an unknown kind and an empty slot are refused without touching the section.
#   userdata_chest.sh GLIMRA_USERDATA GLIMRA_SERVER SOURCE_DIR WORKDIR
set -euo pipefail
tool=$1 server=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
start_server "$server" "$work/server.db"
D="$work/d"

run() {
  local name=$1 expected=$2
  shift 2
  set +e
  "$tool" "$@" >"$work/$name.out" 2>"$work/$name.err"
  local rc=$?
  set -e
  [ "$rc" -eq "$expected" ] || fail "$name: exit $rc, expected $expected: $(cat "$work/$name.out" "$work/$name.err")"
}
mods_file() { find "$D" -name 'Unencrypted-ModsUserData*.glmx' | head -n1; }

run gain 0 chest "$D" gain common_chest
grep -q '^0 victory_chest state=unknown .* keys=0/5 ' "$work/gain.out" || fail "gain: no victory chest: $(cat "$work/gain.out")"
grep -q '^1 common_chest state=idle ' "$work/gain.out" || fail "gain: common chest not in slot 1: $(cat "$work/gain.out")"
grep -q '^2 empty$' "$work/gain.out" && grep -q '^3 empty$' "$work/gain.out" || fail "gain: $(cat "$work/gain.out")"
[ -n "$(mods_file)" ] || fail "gain: the mods section was not saved"
echo "ok: gain"

before=$(cat "$(mods_file)")
run nobackend 1 chest "$D" start 1
run unknown 1 chest "$D" gain golden_chest
run noslot 1 chest "$D" start 2
[ "$(cat "$(mods_file)")" = "$before" ] || fail "a refused command changed the section"
[ ! -e "$D/notifications.glmx" ] || fail "a refused command scheduled a notification"
echo "ok: refusals"

run start 0 chest "$D" start 1 --backend "$server_url"
grep -q '^1 common_chest state=counting ' "$work/start.out" || fail "start: $(cat "$work/start.out")"
[ -s "$D/notifications.glmx" ] || fail "start: no notification list in $D"
python3 - "$D/notifications.glmx" <<'PY' || fail "start: $(cat "$D/notifications.glmx")"
import json, sys
raw = open(sys.argv[1], encoding="utf-8-sig").read()
entries = json.loads(raw)
if isinstance(entries, dict):
    entries = next(v for v in entries.values() if isinstance(v, list))
ready = [e for e in entries if e.get("id") == "mod-box-1-ready"]
assert len(ready) == 1, entries
assert ready[0].get("intent") == "modBoxes", ready
PY
echo "ok: countdown and notification"

run gain2 0 chest "$D" gain rare_chest
run second 1 chest "$D" start 2 --backend "$server_url"
grep -q '^2 rare_chest state=idle ' "$work/second.out" || fail "second: $(cat "$work/second.out")"
run list 0 chest "$D" list --backend "$server_url"
grep -q '^0 victory_chest state=collecting .* time=0s$' "$work/list.out" || fail "list: $(cat "$work/list.out")"
echo "ok: one countdown at a time"

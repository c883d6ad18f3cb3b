#!/usr/bin/env bash
# The career's backend zone through the career menu: a player who has won zones 1 and 2 opens
# zone 3 against a live glimra-server holding zone 3's track pack (its sources built without
# ghosts, published with --publish-career): the zone shows its 24 tracks, the list lands in the
# disk cache, and the level cache fetches a level that reads back, leaving no temporary file.
# Offline the same zone shows the error state. A pack whose list holds "../x" keeps the id out of
# the cache and writes no file for it.
#   glimra_career_backend.sh GLIMRA GLIMRA_SERVER GLIMRA_CAREER GLIMRA_LEVELGEN GLIMRA_DUMP SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 career=$3 levelgen=$4 dump=$5 source=$6 work=$7
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
script="$source/tests/fixtures/menus/career_zone3.txt"

# The fixture pack: zone 3's own track sources, built as the career-server folder builds them
# (without its ghost races).
mkdir -p "$work/src" "$work/pack"
jq '{career3_v3: .career3_v3}' "$content/Career/src/server/zones_level_ids.json" >"$work/pack/zones_level_ids.json"
mapfile -t ids < <(jq -r '.career3_v3[]' "$work/pack/zones_level_ids.json")
[ "${#ids[@]}" -eq 24 ] || fail "zone 3's pack lists ${#ids[@]} levels"
for id in "${ids[@]}"; do ln -s "$content/Career/src/server/$id.json" "$work/src/$id.json"; done
jq '{levels: .career3_v3}' "$work/pack/zones_level_ids.json" >"$work/src/index.json"
"$levelgen" "$work/pack/Levels" --sources "$work/src" --props "$content/Props/props.json" >"$work/levelgen.out" 2>&1 ||
  fail "glimra-levelgen: $(tail -5 "$work/levelgen.out")"
"$server" --db "$work/S.db" --publish-career "$work/pack" >"$work/publish.out" 2>&1 ||
  fail "--publish-career: $(cat "$work/publish.out")"
grep -qx 'pack career3_v3 24' "$work/publish.out" || fail "--publish-career: $(cat "$work/publish.out")"

# A folder whose zones 1 and 2 are won, as the career mode records the races.
W="$work/W"
for z in 1 2; do
  n=$(jq -r "to_entries[] | select(.key | startswith(\"career$z\")) | .value | length" \
    "$content/zones_level_ids_bundled.json")
  for t in $(seq "$n"); do
    "$career" win "$W" "$z" "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 ||
      fail "win $z $t: $(cat "$work/win.out")"
  done
done
grep -qx 'unlocked 3 1' "$work/win.out" || fail "the last win of zone 2: $(cat "$work/win.out")"

# menu NAME D [ARGS...]: the career menu on folder D with the zone 3 script.
menu() {
  local name=$1 folder=$2
  shift 2
  rm -rf "$folder" && cp -a "$W" "$folder"
  run_exits "$name" 0 "$glimra" --headless --content-dir "$content" --data-dir "$folder" --dev-menu CareerMenu \
    --input "$script" "$@"
}

start_server "$server" "$work/S.db"
D="$work/D"
menu online "$D" --backend "${server_url%/}"
line=$(grep -m1 '^career ' "$work/online.out" || true)
[[ "$line" =~ ^career\ zone\ 3\ track\ [0-9]+\ tracks\ 24\ won\ 0\ state\ tracks\ panel\  ]] ||
  fail "zone 3 online: $line"
cached="$D/Cache/ZonesLevelIDs/zones_level_ids_cached.json"
jq -e '.career3_v3 | length == 24' "$cached" >/dev/null || fail "the cached packs: $(cat "$cached" 2>&1)"
shopt -s nullglob
levels=("$D"/Cache/Levels/*.data.glmx)
[ "${#levels[@]}" -ge 1 ] || fail "no level cached: $(ls -R "$D/Cache" 2>&1)"
for f in "${levels[@]}"; do
  id=$(basename "$f" .data.glmx)
  printf '%s\n' "${ids[@]}" | grep -qx "$id" || fail "cached a level outside zone 3: $id"
  "$dump" "$f" >"$work/dump.out" 2>&1 || fail "glimra-dump $f: $(tail -3 "$work/dump.out")"
done
downloading=("$D"/Cache/Levels/*_downloading*)
[ "${#downloading[@]}" -eq 0 ] || fail "left behind: ${downloading[*]}"
echo "ok: zone 3 online shows its 24 tracks, caches its list and ${#levels[@]} level(s)"

# Offline: no list shipped or cached, so the zone cannot open.
menu offline "$work/O"
line=$(grep -m1 '^career ' "$work/offline.out" || true)
[[ "$line" =~ ^career\ zone\ 3\ .*\ state\ error\ panel\ none$ ]] || fail "zone 3 offline: $line"
echo "ok: offline zone 3 shows the error state"

# The server's pack turned hostile: an id that climbs out of the level cache.
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
python3 - "$work/S.db" "${ids[0]}" "${ids[1]}" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE career_packs SET level_ids = ? WHERE id = 'career3_v3'", (json.dumps(["../x", sys.argv[2], sys.argv[3]]),))
db.commit()
PY
start_server "$server" "$work/S.db"
H="$work/H"
menu hostile "$H" --backend "${server_url%/}"
line=$(grep -m1 '^career ' "$work/hostile.out" || true)
[[ "$line" =~ ^career\ zone\ 3\ track\ [0-9]+\ tracks\ 2\ won\ 0\ state\ tracks\  ]] || fail "zone 3 hostile: $line"
jq -e --arg a "${ids[0]}" --arg b "${ids[1]}" '.career3_v3 == [$a, $b]' "$H/Cache/ZonesLevelIDs/zones_level_ids_cached.json" \
  >/dev/null || fail "the hostile pack cached: $(cat "$H/Cache/ZonesLevelIDs/zones_level_ids_cached.json")"
grep -q 'Dropped career level id "../x"' "$work/hostile.err" || fail "no warning for ../x: $(tail -5 "$work/hostile.err")"
stray=$(find "$work" -name 'x.*' -o -name 'x_*' | head -5)
[ -z "$stray" ] || fail "files made for ../x: $stray"
echo "ok: a pack serving ../x keeps it out of the cache and writes no file for it"

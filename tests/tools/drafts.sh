#!/usr/bin/env bash
# glimra-drafts against a live glimra-server, two players signed in by glimra-userdata: a new
# draft's first sync uploads it under the server's 32-hex id (one manifest key, a GUID file name),
# a load reads the device's copy and, 21 s after the sync, the server's; another player's fetch is
# refused as hers not; the published draft is listed with its creator. With the server down a sync
# fails and the draft stays local until the next sync; a deletion is carried out by the next sync;
# a damaged manifest lists nothing and is kept as manifest.unreadable.
#   drafts.sh GLIMRA_DRAFTS GLIMRA_SERVER GLIMRA_USERDATA SOURCE_DIR WORKDIR
set -euo pipefail
drafts=$1 server=$2 userdata=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
fix="$source/tests/fixtures/editor"
K="$work/signin.key"
(umask 077 && head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$K")
start_server "$server" "$work/server.db" --signin-key-file "$K"
D="$work/d" D2="$work/d2"
run_exits signin_ana 0 "$userdata" sync "$D" --backend "$server_url" --player ana --signin-key-file "$K"
run_exits signin_bea 0 "$userdata" sync "$D2" --backend "$server_url" --player bea --signin-key-file "$K"
uuid='[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}'

run_exits new 0 "$drafts" new "$D" "Snow Hill" "$fix/lap.data.glmx"
grep -qE "^draft $uuid\$" "$work/new.out" || fail "new: $(cat "$work/new.out")"
run_exits list_new 0 "$drafts" list "$D"
has list_new "$(sed 's/^draft //' "$work/new.out") Snow Hill local"
run_exits sync 0 "$drafts" sync "$D" --backend "$server_url"
synced=$(date +%s)
ID2=$(sed -n 's/^uploaded \([0-9a-f]\{32\}\)$/\1/p' "$work/sync.out")
[ -n "$ID2" ] && [ "$(wc -l <"$work/sync.out")" = 1 ] || fail "sync: $(cat "$work/sync.out")"
manifest=$(find "$D" -path '*/Drafts/manifest')
[ -n "$manifest" ] || fail "no Drafts/manifest in $D"
jq -e --arg id "$ID2" --arg uuid "^$uuid\$" \
  'keys == [$id] and .[$id].isUploaded == true and (.[$id].filename | test($uuid))' "$manifest" >/dev/null ||
  fail "manifest: $(cat "$manifest")"
echo "ok: upload"

run_exits load 0 "$drafts" load "$D" "$ID2"
has load "loaded $ID2 local points 7 replays 0"
run_exits fetch_other 1 "$drafts" fetch "$D2" "$ID2" --backend "$server_url"
grep -q '^failed 11 ' "$work/fetch_other.out" || fail "fetch_other: $(cat "$work/fetch_other.out")"
run_exits fetch_own 0 "$drafts" fetch "$D" "$ID2" --backend "$server_url"
has fetch_own "fetched $ID2 bytes $(wc -c <"$fix/lap.data.glmx")"
run_exits publish 0 "$drafts" publish "$D" "$ID2" "Snow Hill" --backend "$server_url"
grep -qE '^published u-[0-9a-f]{16}$' "$work/publish.out" || fail "publish: $(cat "$work/publish.out")"
run_exits published 0 "$drafts" published --backend "$server_url"
has published "level $(sed 's/^published //' "$work/publish.out") Snow Hill ana replays 0"
echo "ok: load, fetch, publish"

kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
run_exits new_down 0 "$drafts" new "$D" "Ice Run" "$fix/lap.data.glmx"
ID3=$(sed 's/^draft //' "$work/new_down.out")
run_exits sync_down 1 "$drafts" sync "$D" --backend "$server_url"
grep -q '^failed ' "$work/sync_down.out" || fail "sync_down: $(cat "$work/sync_down.out")"
run_exits list_down 0 "$drafts" list "$D"
has list_down "$ID3 Ice Run local"
has list_down "$ID2 Snow Hill uploaded"
start_server "$server" "$work/server.db" --signin-key-file "$K"
run_exits sync_up 0 "$drafts" sync "$D" --backend "$server_url"
ID4=$(sed -n 's/^uploaded \([0-9a-f]\{32\}\)$/\1/p' "$work/sync_up.out")
[ -n "$ID4" ] && [ "$(wc -l <"$work/sync_up.out")" = 1 ] || fail "sync_up: $(cat "$work/sync_up.out")"
run_exits list_up 0 "$drafts" list "$D"
has list_up "$ID4 Ice Run uploaded"
echo "ok: server down and up again"

# Synced over 20 s ago and not edited since: the server's copy comes first.
wait=$((synced + 21 - $(date +%s)))
[ "$wait" -gt 0 ] && sleep "$wait"
run_exits load_later 0 "$drafts" load "$D" "$ID2" --backend "$server_url"
has load_later "loaded $ID2 server points 7 replays 0"
echo "ok: the server's copy after 20 s"

run_exits delete 0 "$drafts" delete "$D" "$ID4"
run_exits sync_delete 0 "$drafts" sync "$D" --backend "$server_url"
has sync_delete "deleted $ID4"
run_exits fetch_deleted 1 "$drafts" fetch "$D" "$ID4" --backend "$server_url"
run_exits list_deleted 0 "$drafts" list "$D"
[ "$(cat "$work/list_deleted.out")" = "$ID2 Snow Hill uploaded" ] || fail "list_deleted: $(cat "$work/list_deleted.out")"
echo "ok: delete"

printf '{' >"$manifest"
run_exits list_damaged 0 "$drafts" list "$D"
[ ! -s "$work/list_damaged.out" ] || fail "list_damaged: $(cat "$work/list_damaged.out")"
[ "$(cat "$(dirname "$manifest")/manifest.unreadable")" = "{" ] || fail "the damaged manifest was not kept"
echo "ok: damaged manifest"

run_exits bad_file 1 "$drafts" new "$D" "Nope" "$K"
[ -s "$work/bad_file.err" ] || fail "bad_file: no reason given"
echo "drafts: all checks passed"

#!/usr/bin/env bash
# The store's asset packs as a player's start meets them, over a content copy with a fast-follow
# pack (tests/fixtures/packs) served by glimra-server --files:
#   the pack downloads during start-up into the data folder, file for file equal, and a second
#   launch asks for no download; a damaged file (its SHA-256 does not match) leaves neither the
#   pack nor a partial folder and the menu still opens; without a content host the download fails
#   with the missing-library error; the download popup on --dev-menu shows its error view, stays
#   open on the back key, retries and is cancelled by the keys.
#   glimra_asset_packs.sh GLIMRA SERVER CONTENT_DIR FIXTURES WORKDIR
set -u
glimra="$1" server="$2" data="$3" fixtures="$4" work="$5"
. "$(dirname "$0")/common.sh"
fresh "$work"
A="$fixtures/startup/accept_terms.txt"
packs="$fixtures/packs"
C="$work/C"
cp -r "$data" "$C" && cp "$packs/CustomAssetPacksData.json" "$C/" || fail "cannot make the content copy"
# logged FILE FILTER: some line of the JSON lines file passes the filter.
logged() { jq -c "select($2)" "$1" 2>/dev/null | grep -q .; }
opened() { jq -r 'select(.event=="startup").params.action' "$1/analytics.jsonl" 2>/dev/null | grep -qx main_menu_opened; }
game=("$glimra" --headless --content-dir "$C")

start_server "$server" "$work/server.sqlite" --files "$packs/files"
D3="$work/D3"
run first --data-dir "$D3" --backend "$server_url" --input "$A" --frames 600
opened "$D3" || fail "the start with a pack to download did not reach the main menu"
manifest="$packs/files/AssetPacks/extras/manifest.json"
n=0
for f in $(jq -r '.files[].path' "$manifest"); do
  cmp -s "$D3/AssetPacks/extras/$f" "$packs/files/AssetPacks/extras/$f" || fail "AssetPacks/extras/$f differs or is missing"
  n=$((n + 1))
done
[ "$n" -ge 3 ] || fail "the manifest lists $n files"
[ ! -e "$D3/AssetPacks/extras.partial" ] || fail "a partial folder was left behind"
logged "$D3/asset-packs.jsonl" '.pack=="extras" and .outcome=="downloaded"' ||
  fail "no downloaded line: $(cat "$D3/asset-packs.jsonl")"
: >"$D3/asset-packs.jsonl"
run second --data-dir "$D3" --backend "$server_url" --frames 600
opened "$D3" || fail "the second launch did not reach the main menu"
logged "$D3/asset-packs.jsonl" '.call=="download"' &&
  fail "the second launch downloaded again: $(cat "$D3/asset-packs.jsonl")"
logged "$D3/asset-packs.jsonl" '.call=="states" and .answer.extras==4' ||
  fail "the second launch does not find the pack: $(cat "$D3/asset-packs.jsonl")"
kill "$server_pid" 2>/dev/null
wait "$server_pid" 2>/dev/null

F="$work/damaged"
cp -r "$packs/files" "$F" && printf 'A fast-follow pack fiLe.\n' >"$F/AssetPacks/extras/Extras/hello.txt"
start_server "$server" "$work/server2.sqlite" --files "$F"
B="$work/B"
run damaged --data-dir "$B" --backend "$server_url" --input "$A" --frames 600
opened "$B" || fail "a damaged pack kept the main menu shut"
[ ! -e "$B/AssetPacks/extras" ] && [ ! -e "$B/AssetPacks/extras.partial" ] ||
  fail "a damaged pack left files: $(find "$B/AssetPacks")"
logged "$B/asset-packs.jsonl" '.pack=="extras" and .outcome=="failed" and (.error | contains("SHA-256"))' || fail "no failure naming the hash: $(cat "$B/asset-packs.jsonl")"
grep -qF "Download all bundles failed: Some packs failed to download." "$B/crash-log.jsonl" ||
  fail "the menu's download did not fail with the packs' message: $(grep bundles "$B/crash-log.jsonl")"

N="$work/N"
run nohost --data-dir "$N" --input "$A" --frames 600
opened "$N" || fail "a start without a content host did not reach the main menu"
grep -qF "Download all bundles failed: PlayCore Plugin is not installed: " "$N/crash-log.jsonl" ||
  fail "no missing-library failure: $(grep bundles "$N/crash-log.jsonl")"

run popup --data-dir "$work/P" --dev-menu DownloadAssets --input "$fixtures/ui/download.txt"
diff <(printf '%s\n' "menus MainMenu | popups DownloadAssets" "menus MainMenu | popups DownloadAssets" \
  "result DownloadAssets 8" "menus MainMenu | popups") "$work/popup.out" ||
  fail "the popup run printed other lines"
grep -qF "No behaviour associated with back button" "$work/popup.err" || fail "the back key was not heard by the popup"
echo "asset packs ok"

#!/usr/bin/env bash
# The advert billboards of a race: at the start of forest_first_tracks its two start boards stand
# side by side behind the track, each showing one of the placeholder pictures; a picture named by
# "ads_remote_billboards" is downloaded from a live server into the temporary folder under the
# url's hash, byte for byte, and shown on both boards, also in a later run from the cache alone;
# an unreadable "native_ads_enabled" text hides every board.
#   glimra_billboards.sh GLIMRA SERVER PNG_COUNT CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 server=$2 count=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

race() {  # race NAME DATA: the race's start (start-up, then the intro to the start view), a picture
  run_exits "$1" 0 "$glimra" --headless --content-dir "$content" --data-dir "$2" --dev-race forest_first_tracks \
    --frames 127 --screenshot "$work/$1.png"
  png_ok "$work/$1.png" || fail "$1: no picture"
}
# The two start boards' places in the picture at frame 127 (the left one partly behind the gate).
boards=("500 140 165 145" "670 140 160 145")
placeholder_pixels() {  # the placeholders' blue, purple and green grounds in a region
  local blue purple green
  blue=$("$count" "$1" 20 90 70 125 155 200 $2)
  purple=$("$count" "$1" 90 140 25 55 165 225 $2)
  green=$("$count" "$1" 40 130 140 200 70 145 $2)
  echo $((blue + purple + green))
}
orange_pixels() { "$count" "$1" 240 255 130 150 10 30 $2; }

race default "$work/default"
for i in 0 1; do
  n=$(placeholder_pixels "$work/default.png" "${boards[$i]}")
  [ "$n" -gt 6000 ] || fail "start board $i shows only $n placeholder pixels"
done
echo "ok: the two start boards show placeholders"

mkdir -p "$work/files/bb" "$work/remote"
cp "$fixtures/billboards/one.png" "$work/files/bb/one.png"
start_server "$server" "$work/server.db" --files "$work/files"
url="${server_url}files/bb/one.png"
printf '{"ads_remote_billboards": "[{\\"name\\":\\"one\\",\\"url\\":\\"%s\\"}]"}\n' "$url" >"$work/remote/remote-config.json"
race remote "$work/remote"
# FNV-1a of the url, lower-case hex.
id=$(printf '%s' "$url" | od -An -v -tu1 | tr -s ' ' '\n' | grep -v '^$' |
  { h=2166136261; while read -r c; do h=$(( ((h ^ c) * 16777619) & 0xffffffff )); done; printf '%x' "$h"; })
cached="$work/remote/ZarnothTemp/Billboards/$id.png"
[ -f "$cached" ] || fail "no cached picture $cached: $(ls -R "$work/remote/ZarnothTemp" 2>&1 | head -5)"
cmp "$cached" "$work/files/bb/one.png" || fail "the cached picture differs from the served one"
[ "$(ls "$work/remote/ZarnothTemp/Billboards" | wc -l)" -eq 1 ] || fail "more than one cached picture"
for i in 0 1; do
  n=$(orange_pixels "$work/remote.png" "${boards[$i]}")
  [ "$n" -gt 6000 ] || fail "start board $i shows only $n pixels of the remote picture"
done
echo "ok: the remote picture is cached as $id.png and shown on both start boards"

kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
race cached "$work/remote"
for i in 0 1; do
  n=$(orange_pixels "$work/cached.png" "${boards[$i]}")
  [ "$n" -gt 6000 ] || fail "from the cache, start board $i shows only $n pixels of the remote picture"
done
echo "ok: without the server the cached picture is shown"

mkdir -p "$work/hidden"
echo '{"native_ads_enabled": "not json"}' >"$work/hidden/remote-config.json"
race hidden "$work/hidden"
for i in 0 1; do
  n=$(placeholder_pixels "$work/hidden.png" "${boards[$i]}")
  [ "$n" -lt 200 ] || fail "an unreadable map still shows start board $i ($n pixels)"
done
echo "ok: an unreadable map hides the boards"

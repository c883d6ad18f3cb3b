#!/usr/bin/env bash
# Previewing an offer's sled decals and trail from the store screen, reached from the main menu:
# the shipped content with one more offer (six tier-1 decals of a set and a trail, on a starter
# pack card first in the coins row, which the store shows on opening) whose card opens the preview; paging and the back key, after which the menu
# background shows what it showed before.
#   glimra_store_preview.sh GLIMRA GLIMRA_SERVER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 server=$2 content=$(cd "$3" && pwd) fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"

# The shipped content, linked, with the offer and its reward added to their tables.
C="$work/content"
mkdir -p "$C"
for f in "$content"/*; do ln -s "$f" "$C/$(basename "$f")"; done
rm "$C/Store Layout.csv" "$C/Resource Packs Rewards.csv"
cp "$content/Store Layout.csv" "$content/Resource Packs Rewards.csv" "$C/"
echo "all,,,,,,,Preview Sled Set,BigStarterPack/Title,,soft,500,,,,,,rwd_preview_sled,Coins,regular,0,2.1,store front,yes,,,,,,,,,,," >>"$C/Store Layout.csv"
key=rwd_preview_sled
for id in vantrel_pro_bar_t1_decal vantrel_pro_seat_t1_decal vantrel_pro_ecu_t1_decal vantrel_pro_skis_t1_decal \
  vantrel_pro_track_t1_decal vantrel_pro_hood_t1_decal cyber_trail; do
  echo "$key,$id,1" >>"$C/Resource Packs Rewards.csv"
  key=""  # the rows under the key continue its reward
done

start_server "$server" "$work/server.sqlite"
game=("$glimra" --headless --content-dir "$C" --data-dir "$D" --backend "$server_url")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 900
run preview --input "$fixtures/store/preview.txt" --frames 1400
has preview "preview pages 2 kinds SledDecal,Trails current 0 dots shown zoom hidden"
has preview "preview pages 2 kinds SledDecal,Trails current 1 dots shown zoom hidden"
grep -q "popups DecalPreviewPopup" "$work/preview.out" || fail "the card opened no preview: $(cat "$work/preview.out")"
has preview "preview none"
# The background before the preview and after it are the same.
mapfile -t backgrounds < <(grep '^background ' "$work/preview.out")
[ "${#backgrounds[@]}" = 2 ] || fail "expected two background lines: $(cat "$work/preview.out")"
[ "${backgrounds[0]}" = "${backgrounds[1]}" ] || fail "the background changed: ${backgrounds[0]} then ${backgrounds[1]}"
echo "ok: the card's preview pages through its sled set and trail and leaves the background as it was"

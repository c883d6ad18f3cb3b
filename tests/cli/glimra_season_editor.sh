#!/usr/bin/env bash
# The daily dash season editor, the track library's administrators' tab (--dev-menu MyTracksMenu
# --dev-tab DailyDash), driven as an administrator drives it against a local glimra-server whose
# --files folder is the content host: March 2024 created with the default rewards, three days
# added from a draft and the second deleted (the third's file becomes the second's), an opponent
# recorded on day 1 (the loading screen's start, then the throttle held), the month checked by glimra-dailydash, the upload's
# notice without an upload service, the upload into the host's folder with --dev-upload-dir, a
# second administrator's download, and a plain player refused.
#   glimra_season_editor.sh GLIMRA SERVER DRAFTS USERDATA DAILYDASH CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 server=$2 drafts=$3 userdata=$4 dailydash=$5 content=$6 fixtures=$7 work=$8
source "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$content")
script() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$work/$name.txt"
}
season() { grep '^season ' "$work/$1.out" || true; }

K="$work/signin.key"
(umask 077 && head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$K")
W="$work/W"
mkdir -p "$W"
start_server "$server" "$work/server.db" --signin-key-file "$K" --files "$W"
D="$work/d" D2="$work/d2" D3="$work/d3"
# A first sign-in makes each account; the role granted then reaches fresh folders signed in after it.
run_exits first_ana 0 "$userdata" sync "$work/first_ana" --backend "$server_url" --player ana --signin-key-file "$K"
run_exits first_bea 0 "$userdata" sync "$work/first_bea" --backend "$server_url" --player bea --signin-key-file "$K"
run_exits admin_ana 0 "$server" --db "$work/server.db" --grant-role ana admin
run_exits admin_bea 0 "$server" --db "$work/server.db" --grant-role bea admin
run_exits signin_ana 0 "$userdata" sync "$D" --backend "$server_url" --player ana --signin-key-file "$K"
run_exits signin_bea 0 "$userdata" sync "$D2" --backend "$server_url" --player bea --signin-key-file "$K"
run_exits signin_cid 0 "$userdata" sync "$D3" --backend "$server_url" --player cid --signin-key-file "$K"
run_exits draft 0 "$drafts" new "$D" "Snow Hill" "$fixtures/editor/lap.data.glmx"
for d in "$D" "$D2" "$D3"; do
  run_exits "pref_$(basename "$d")" 0 "$userdata" pref "$d" set daily_dash_editor_season_date 2024-03-01
done
O=(--backend "$server_url" --dev-menu MyTracksMenu --dev-tab DailyDash)
month="$(find "$D" -type d -path '*/DailyDash/2024-03' | head -1)"

script build "1 print season" "1.5 click CreateSeasonButton" "3 print season" \
  "3.5 click AddTrackButton" "4 click DraftsButton" "5 click TrackRow1/SelectButton" \
  "6 click AddTrackButton" "6.5 click DraftsButton" "7.5 click TrackRow1/SelectButton" \
  "8.5 click AddTrackButton" "9 click DraftsButton" "10 click TrackRow1/SelectButton" "11 print season" \
  "11.5 click DayRow2/SelectButton" "12 click DeleteTrackButton" "13 click YesButton" "14 print season"
run build --data-dir "$D" "${O[@]}" --input "$work/build.txt"
season build | sed -n 1p | grep -qxF 'season dd-season-2024-03 page none' || fail "build: $(season build)"
season build | sed -n 2p | grep -qE '^season dd-season-2024-03 page season days 0/31 rewards 25/25 ' ||
  fail "build: the new season: $(season build)"
season build | sed -n 3p | grep -qE ' days 3/31 ' || fail "build: three days: $(season build)"
season build | sed -n 4p | grep -qE ' days 2/31 ' || fail "build: after the deletion: $(season build)"
month="$(find "$D" -type d -path '*/DailyDash/2024-03' | head -1)"
[ -n "$month" ] || fail "no month folder under $D"
[ -s "$month/dd-day-2024-03-01.trk" ] && [ -s "$month/dd-day-2024-03-02.trk" ] && [ ! -e "$month/dd-day-2024-03-03.trk" ] ||
  fail "build: the tracks: $(ls "$month")"
run_exits show 0 "$dailydash" show "$month/dd-season-2024-03.glmx"
grep -q '^day dd-day-2024-03-02 dd_dd-day-2024-03-02 Snow Hill ' "$work/show.out" || fail "show: $(cat "$work/show.out")"
echo "ok: a month built day by day"

script record "1 click DayRow1/SelectButton" "2 click RecordOpponentButton" "6 click StartRaceButton" \
  "6.5 key down Up" "30 print season"
run record --data-dir "$D" "${O[@]}" --input "$work/record.txt" --frames 2100
season record | tail -1 | grep -qE ' day 1 opponents 1/6 ' || fail "record: $(season record)"
run_exits show2 0 "$dailydash" show "$month/dd-season-2024-03.glmx"
grep -qE '^day dd-day-2024-03-01 .* times [0-9]+\.[0-9]{3}$' "$work/show2.out" || fail "record: $(cat "$work/show2.out")"
echo "ok: an opponent recorded"

run_exits validate 1 "$dailydash" validate "$month"
has validate "There are too few tracks in the season (2/31)"

script notice "1 click UploadButton" "2 print texts"
run notice --data-dir "$D" "${O[@]}" --input "$work/notice.txt"
grep -qF 'Uploading is not supported on this platform.' "$work/notice.out" || fail "notice: $(cat "$work/notice.out")"
grep -qF "$month" "$work/notice.out" || fail "notice: no folder: $(cat "$work/notice.out")"
script upload "1 click UploadButton" "2 print texts" "2.5 click YesButton" "6 print sync"
run upload --data-dir "$D" "${O[@]}" --dev-upload-dir "$W" --input "$work/upload.txt"
grep -qF 'text Title Incomplete' "$work/upload.out" || grep -qF 'Incomplete' "$work/upload.out" || fail "upload: $(cat "$work/upload.out")"
[ "$(find "$W/DailyDash/dd-season-2024-03" -type f | wc -l)" -eq 3 ] || fail "upload: $(ls -R "$W")"
echo "ok: the upload"

script download "1 click DownloadButton" "6 print season"
run download --data-dir "$D2" "${O[@]}" --input "$work/download.txt"
season download | tail -1 | grep -qE ' days 2/31 ' || fail "download: $(season download)"
echo "ok: another administrator's download"

script plain "1 print texts" "2 print season"
run plain --data-dir "$D3" "${O[@]}" --input "$work/plain.txt"
grep -qF 'You must have admin privileges to enter this menu' "$work/plain.out" || fail "plain: $(cat "$work/plain.out")"
echo "ok: a plain player is refused"

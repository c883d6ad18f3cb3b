#!/usr/bin/env bash
# The track library opened by `glimra --dev-menu MyTracksMenu`, as the editor's loader opens it,
# driven as a player drives it, one check a call:
#   shipped  the shipped drafts alone, in their manifest's order, the game's top bar hidden; a
#            draft's edit action opens the editor on it; one removed is back when the tab is shown again
#   drafts   a signed-in player's three synced drafts (--dev-tab Drafts): the newest first, then
#            by name; a copy adds a row; sharing hands the file on with its seven lines; removing
#            drops the row at once and queues one server deletion; two search words narrow the list;
#            racing First (six ghosts) puts five riders on the start line
#   all      thirty published levels and the player's one (--dev-tab All): every page within
#            10 s, stored in Cache/NewestTracks.glmx; with the server down a second run within
#            600 s shows the stored list, and a pull shows the no-connection banner
#   published  ana's published track (--dev-tab Published) and its information popup: her delete
#            button and no moderator tools, the favourite refused as the endpoint is off; bea sees
#            no delete button; ana deletes it; an immortalised track of ana's, seen by bea made a
#            moderator, shows both, and deleting it only says it is kept
#   profile  the editor's top bar over the library: its profile button is locked, and with
#            --dev-unlock it opens the player's profile, whose tracks page lists ana's two
#            published tracks
#   start    a fresh player started at start location 4 (a developer race on a generated level)
#            accepts the terms and holds Up: the race starts as a career race in the analytics;
#            start location 2 (a test race alone) starts; start location 1 (a free ride on a
#            generated level) shows the race HUD before and after Up, and logs no failure
#   testtrack  the editor's test race of the first built-in level (--dev-mode testtrack): the
#            loading screen's test-mode label and the level's name, the rider and all six ghosts;
#            after a restart the HUD shows again and the held throttle drops the gate a second time,
#            and the pause button takes it back to the main menu with syncing on again
#   glimra_mytracks.sh CHECK GLIMRA SERVER DRAFTS USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 server=$3 drafts=$4 userdata=$5 content=$6 fixtures=$7 work=$8
source "$(dirname "$0")/common.sh"
fresh "$work"

game=("$glimra" --headless --content-dir "$content")
# script NAME LINES...: a --input file of those lines.
script() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$work/$name.txt"
}
# tracks NAME: the run's "tracks" and "track" lines, in order.
tracks() { grep -E '^tracks? ' "$work/$1.out" || true; }
# exactly NAME: the lines on stdin are the run's track lines.
exactly() {
  diff <(cat) <(tracks "$1") >"$work/$1.diff" || fail "$1 printed other track lines (- expected, + printed):
$(cat "$work/$1.diff")"
  echo "ok: $1"
}

# signed_in_with_drafts: the server (with a request log) and $D signed in as ana with the drafts
# "Snow Hill", "Ice Bend" and "First" (the first built-in level's file), made in that order, synced.
signed_in_with_drafts() {
  K="$work/signin.key"
  (umask 077 && head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$K")
  start_server "$server" "$work/server.db" --signin-key-file "$K" --request-log "$work/requests.jsonl"
  D="$work/d"
  run_exits signin 0 "$userdata" sync "$D" --backend "$server_url" --player ana --signin-key-file "$K"
  run_exits new1 0 "$drafts" new "$D" "Snow Hill" "$fixtures/lap.data.glmx"
  run_exits new2 0 "$drafts" new "$D" "Ice Bend" "$fixtures/lap.data.glmx"
  run_exits new3 0 "$drafts" new "$D" "First" "$content/Levels/Data/forest_first_tracks.data.glmx"
  run_exits sync 0 "$drafts" sync "$D" --backend "$server_url"
}
# publish_levels N: N copies of a built-in level in the server's database, "Track 01" on.
publish_levels() {
  local i
  for i in $(seq -w 1 "$1"); do
    sed -e '1s/^\xEF\xBB\xBF//' -e "s/\"id\": \"forest_loop\"/\"id\": \"pub$i\"/" \
      -e "s/\"name\": \"Forest Loop\"/\"name\": \"Track $i\"/" "$content/Levels/Meta/forest_loop.meta.glmx" \
      >"$work/pub$i.json"
    "$server" --db "$work/server.db" --publish-level "$work/pub$i.json" \
      "$content/Levels/Data/forest_loop.data.glmx" >/dev/null || fail "pub$i was not published"
  done
}

case "$check" in
shipped)
  script shipped "1 print tracks" "1.5 print topbar" "2 click Entry_1/EditButton" "4 print editor"
  run shipped --data-dir "$work/d" --dev-menu MyTracksMenu --input "$work/shipped.txt"
  exactly shipped <<OUT
tracks BundledDrafts rows 3 refreshing no banner none
track 1 Practice Hill You
track 2 Whoops Alley You
track 3 Lake Loop You
OUT
  grep -q '^topbar hidden ' "$work/shipped.out" || fail "shipped: the top bar shows: $(cat "$work/shipped.out")"
  grep -q '^editor mode Sculpt ' "$work/shipped.out" || fail "shipped: no editor: $(cat "$work/shipped.out")"
  echo "ok: edit"

  # A removed shipped draft is only hidden: back once the tab is shown again, nothing queued.
  script hidden "1 click Entry_1/RemoveButton" "1.5 click YesButton" "2 print tracks" "2.5 click LocalDrafts" \
    "3 click BundledDrafts" "3.5 print tracks"
  run hidden --data-dir "$work/d" --dev-menu MyTracksMenu --dev-tab BundledDrafts --input "$work/hidden.txt"
  [ "$(tracks hidden | grep '^tracks ')" = "tracks BundledDrafts rows 2 refreshing no banner none
tracks BundledDrafts rows 3 refreshing no banner none" ] || fail "hidden: $(tracks hidden)"
  ! find "$work/d" -path '*/Drafts/manifest' -exec grep -q 'shipped-' {} \; -print | grep -q . ||
    fail "hidden: the shipped draft went into the player's manifest"
  echo "ok: a removed shipped draft comes back"
  ;;
drafts)
  signed_in_with_drafts
  O=(--data-dir "$D" --backend "$server_url" --dev-menu MyTracksMenu --dev-tab Drafts)

  script sorted "1 print tracks" "1.5 click OrderName" "2 print tracks" "2.5 click OrderName" "3 print tracks"
  run sorted "${O[@]}" --input "$work/sorted.txt"
  exactly sorted <<OUT
tracks Drafts rows 3 refreshing no banner none
track 1 First ana
track 2 Ice Bend ana
track 3 Snow Hill ana
tracks Drafts rows 3 refreshing no banner none
track 1 First ana
track 2 Ice Bend ana
track 3 Snow Hill ana
tracks Drafts rows 3 refreshing no banner none
track 1 Snow Hill ana
track 2 Ice Bend ana
track 3 First ana
OUT

  # First's file holds six ghosts: four of them join the player on the start line.
  script play "1.5 click Entry_1/PlayButton" "8 print devrace"
  run play "${O[@]}" --input "$work/play.txt"
  [ "$(grep -c "Not adding replay with finish time <color=white>.*</color> because they don't fit on the start line." \
    "$work/play.err")" = 2 ] || fail "play: not two replays left off: $(grep -i 'not adding' "$work/play.err")"
  has play "devrace riders 5 started no result none panel hidden"
  echo "ok: play"

  script clone "1 click OrderName" "1.5 click Entry_3/CloneButton" "2.5 click SaveButton" "4 print tracks"
  run clone "${O[@]}" --input "$work/clone.txt"
  grep -qxF 'tracks Drafts rows 4 refreshing no banner none' "$work/clone.out" || fail "clone: $(tracks clone)"
  grep -qxF 'track 4 Snow Hill (Copy) ana' "$work/clone.out" || fail "clone: no copy: $(tracks clone)"
  echo "ok: clone"

  script share "1 click OrderName" "1.5 click Entry_3/ShareButton"
  run share "${O[@]}" --input "$work/share.txt"
  [ "$(wc -l <"$D/share.jsonl")" = 1 ] || fail "share: not one line in share.jsonl: $(cat "$D/share.jsonl")"
  jq -e '.subject == "Glimra track: Snow Hill" and (.text | split("\n") | length == 8 and .[2] == "Tier: 1")
    and (.files | length == 1)' "$D/share.jsonl" >/dev/null || fail "share: $(cat "$D/share.jsonl")"
  echo "ok: share"

  # Ice Bend is the third row, newest first, after the copy and First.
  script remove "1 print tracks" "1.5 click Entry_3/RemoveButton" "2 click YesButton" "2.1 print tracks"
  run remove "${O[@]}" --input "$work/remove.txt"
  exactly remove <<OUT
tracks Drafts rows 4 refreshing no banner none
track 1 Snow Hill (Copy) ana
track 2 First ana
track 3 Ice Bend ana
track 4 Snow Hill ana
tracks Drafts rows 3 refreshing no banner none
track 1 Snow Hill (Copy) ana
track 2 First ana
track 3 Snow Hill ana
OUT
  run_exits sync_removed 0 "$drafts" sync "$D" --backend "$server_url"
  [ "$(grep -c '"glimra/deleteleveldraft"' "$work/requests.jsonl")" = 1 ] ||
    fail "remove: not one deletion in the request log: $(grep -c deleteleveldraft "$work/requests.jsonl")"
  echo "ok: remove, one deletion on the server"

  script filter "1 click FilterInput" "1.2 text snow, hill" "2 print tracks"
  run filter "${O[@]}" --input "$work/filter.txt"
  exactly filter <<OUT
tracks Drafts rows 2 refreshing no banner none
track 1 Snow Hill (Copy) ana
track 2 Snow Hill ana
OUT
  ;;
all)
  publish_levels 30
  signed_in_with_drafts
  ID=$("$drafts" list "$D" | awk '$2 == "Snow" {print $1}')
  run_exits publish 0 "$drafts" publish "$D" "$ID" "Snow Hill" --backend "$server_url"
  O=(--data-dir "$D" --backend "$server_url" --dev-menu MyTracksMenu --dev-tab All)
  script all "10 print tracks"
  run all "${O[@]}" --input "$work/all.txt"
  tracks all | grep -qxF 'tracks All rows 31 refreshing no banner none' || fail "all: $(tracks all)"
  tracks all | grep -qxF 'track 31 Snow Hill ana' || fail "all: no Snow Hill of ana's: $(tracks all)"
  stored=$(find "$D" -path '*/Cache/NewestTracks.glmx')
  [ -n "$stored" ] || fail "all: no Cache/NewestTracks.glmx in $D"
  echo "ok: all"

  kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
  # The list pulled down past its top by more than the refresh threshold, then let go.
  script stored "1 print tracks" "1.5 drag List 0 -300" "4 print tracks"
  run stored "${O[@]}" --input "$work/stored.txt"
  exactly_first() { tracks stored | grep '^tracks '; }
  [ "$(exactly_first)" = "tracks All rows 31 refreshing no banner none
tracks All rows 31 refreshing no banner noconnection" ] || fail "stored: $(tracks stored)"
  echo "ok: stored, no connection"
  ;;
published)
  signed_in_with_drafts
  run_exits signin_bea 0 "$userdata" sync "$work/d2" --backend "$server_url" --player bea --signin-key-file "$K"
  id_of() { "$drafts" list "$D" | awk -v n="$1" '$2 == n {print $1}'; }
  run_exits publish 0 "$drafts" publish "$D" "$(id_of Snow)" "Snow Hill" --backend "$server_url"
  O=(--data-dir "$D" --backend "$server_url" --dev-menu MyTracksMenu)
  script own "3 print tracks" "3.5 click Entry_1/InfoButton" "5 print trackinfo" "5.5 click FavoriteButton" \
    "6.5 print texts"
  run own "${O[@]}" --dev-tab Published --input "$work/own.txt"
  tracks own | grep -qxF 'tracks Published rows 1 refreshing no banner none' || fail "own: $(tracks own)"
  grep -qE '^trackinfo u-[0-9a-f]+ Snow Hill laps 1 .* builder ana delete shown moderator hidden$' "$work/own.out" ||
    fail "own: $(grep trackinfo "$work/own.out")"
  grep -qF 'Zarnnet requests are disabled in Glimra.' "$work/own.out" || fail "own: the favourite: $(cat "$work/own.out")"
  echo "ok: own track"

  script race "3 click Entry_1/InfoButton" "4.5 click RaceButton" "9 print devrace"
  run race "${O[@]}" --dev-tab Published --input "$work/race.txt"
  has race "devrace riders 1 started no result none panel hidden"
  echo "ok: race from the information popup"

  script other "3 click Entry_1/InfoButton" "5 print trackinfo"
  run other --data-dir "$work/d2" --backend "$server_url" --dev-menu MyTracksMenu --dev-tab All --input "$work/other.txt"
  grep -qE '^trackinfo .* Snow Hill .* delete hidden moderator hidden$' "$work/other.out" ||
    fail "other: $(grep trackinfo "$work/other.out")"
  echo "ok: another player's track"

  script delete "3 click Entry_1/InfoButton" "5 click DeleteButton" "6 click YesButton" "8 print tracks"
  run delete "${O[@]}" --dev-tab Published --input "$work/delete.txt"
  tracks delete | grep -qxF 'tracks Published rows 0 refreshing no banner notracks' || fail "delete: $(tracks delete)"
  run_exits after_delete 0 "$drafts" published --backend "$server_url"
  [ ! -s "$work/after_delete.out" ] || fail "delete: still published: $(cat "$work/after_delete.out")"
  echo "ok: delete"

  run_exits publish2 0 "$drafts" publish "$D" "$(id_of Ice)" "Ice Bend" --backend "$server_url"
  level=$(sed 's/^published //' "$work/publish2.out")
  run_exits immortal 0 "$server" --db "$work/server.db" --immortalize "$level"
  run_exits moderator 0 "$server" --db "$work/server.db" --grant-role bea moderator
  run_exits signin_bea_again 0 "$userdata" sync "$work/d3" --backend "$server_url" --player bea --signin-key-file "$K"
  script keep "3 click Entry_1/InfoButton" "5 print trackinfo" "5.5 click DeleteButton" "6.5 click YesButton" \
    "9 print texts" "9.5 click OkButton" "10 print tracks"
  run keep --data-dir "$work/d3" --backend "$server_url" --dev-menu MyTracksMenu --dev-tab All --input "$work/keep.txt"
  grep -qE '^trackinfo .* Ice Bend .* delete shown moderator shown$' "$work/keep.out" ||
    fail "keep: $(grep trackinfo "$work/keep.out")"
  grep -qF 'This track is kept for good and cannot be deleted.' "$work/keep.out" || fail "keep: no alert: $(cat "$work/keep.out")"
  tracks keep | grep -qxF 'track 1 Ice Bend ana' || fail "keep: $(tracks keep)"
  echo "ok: an immortalised track stays"
  ;;
profile)
  signed_in_with_drafts
  id_of() { "$drafts" list "$D" | awk -v n="$1" '$2 == n {print $1}'; }
  run_exits publish1 0 "$drafts" publish "$D" "$(id_of Snow)" "Snow Hill" --backend "$server_url"
  run_exits publish2 0 "$drafts" publish "$D" "$(id_of Ice)" "Ice Bend" --backend "$server_url"
  O=(--data-dir "$D" --backend "$server_url" --dev-menu MyTracksMenu)
  script locked "1 click PlayerAvatarButton" "2 print texts" "2.5 click OkButton" "3 print tracks"
  run locked "${O[@]}" --input "$work/locked.txt"
  grep -q 'Locked' "$work/locked.out" || fail "locked: no locked alert: $(cat "$work/locked.out")"
  tracks locked | grep -q '^tracks BundledDrafts ' || fail "locked: $(tracks locked)"
  echo "ok: the profile is locked"

  script profile "1 click PlayerAvatarButton" "1.5 click TracksTab" "4 print tracks" "4.5 click OrderName" \
    "7 print tracks" "7.5 click PlayerAvatarButton" "8 print tracks"
  run profile "${O[@]}" --dev-unlock --input "$work/profile.txt"
  # Before the sort the server's own order; by name after the header's click.
  [ "$(tracks profile | sed -n 1p)" = "tracks Profile rows 2 refreshing no banner none" ] ||
    fail "profile: $(tracks profile)"
  [ "$(tracks profile | sed -n 2,3p | cut -d' ' -f3- | sort)" = "Ice Bend ana
Snow Hill ana" ] || fail "profile: not ana's two tracks: $(tracks profile)"
  [ "$(tracks profile | sed -n 4,6p)" = "tracks Profile rows 2 refreshing no banner none
track 1 Ice Bend ana
track 2 Snow Hill ana" ] || fail "profile: not by name: $(tracks profile)"
  tracks profile | sed -n 7p | grep -q '^tracks BundledDrafts rows 3 ' || fail "profile: not closed: $(tracks profile)"
  echo "ok: profile tracks"
  ;;
start)
  { grep -v '^#' "$fixtures/../startup/accept_terms.txt"; echo "3 key down Up"; } >"$work/start.txt"
  run start --data-dir "$work/d5" --start-location 4 --frames 900 --input "$work/start.txt"
  jq -se 'map(select(.event == "race_started" and .params.race_type == "career_race")) | length == 1' \
    "$work/d5/analytics.jsonl" >/dev/null || fail "start: no career race start: $(grep race_ "$work/d5/analytics.jsonl")"
  echo "ok: start location 4"
  run test_race --data-dir "$work/d6" --start-location 2 --frames 600 --input "$work/start.txt"
  ! grep -q 'The test race could not start' "$work/test_race.err" || fail "test_race: $(tail -5 "$work/test_race.err")"
  echo "ok: start location 2"
  { grep -v '^#' "$fixtures/../startup/accept_terms.txt"; echo "2 print hud"; echo "3 key down Up"; echo "6 print hud"; } \
    >"$work/background.txt"
  run background --data-dir "$work/d7" --start-location 1 --frames 600 --input "$work/background.txt"
  ! grep -qE 'background race could not start|no one handled it' "$work/background.err" ||
    fail "background: $(grep -E 'could not start|no one handled' "$work/background.err")"
  [ "$(grep -c '^hud shown bar career ' "$work/background.out")" = 2 ] || fail "background: $(cat "$work/background.out")"
  echo "ok: start location 1"
  ;;
testtrack)
  script testtrack "1 key down Up" "3 click Restart" "3.5 print hud" "4 key up Up" "5 click PauseButton"
  run testtrack --data-dir "$work/d8" --dev-mode testtrack forest_first_tracks --input "$work/testtrack.txt"
  [ "$(grep '^testtrack \|^hud ' "$work/testtrack.out")" = 'hud shown bar career challenge hidden whip off restart shown
testtrack label <b>TEST</b>\n<#ECA34B>MODE</color> track First Tracks riders 7 starts 2
testtrack back MainMenu syncing on' ] || fail "testtrack: $(cat "$work/testtrack.out")"
  echo "ok: the test race"
  ;;
*) fail "no check $check" ;;
esac

#!/usr/bin/env bash
# Publishing a draft opened by `glimra --dev-editor FILE` on the one-lap fixture, signed in as ana
# on a live glimra-server, driven as a player drives it, one check a call:
#   runs      after an edit the more menu's Publish names the draft "Snow Hill" and opens the
#             publish screen; two recorded runs are listed there and kept in the draft, and the
#             screen's Publish puts the track on the server with both runs, then leaves the editor
#   overflow  a seventh run waits in the overflow slot: publishing is off and another recording
#             gets the MaxReplays alert; deleting a run takes the overflow in; the close button goes
#             back to the sculpt mode with the six runs
#   preview   preview all closes the screen while the runs play and opens it again after them;
#             the editor's replay list's preview button plays a run in the publish mode
#   glimra_editor_publish.sh CHECK GLIMRA GLIMRA_SERVER DRAFTS USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 server=$3 drafts=$4 userdata=$5 content=$6 fixtures=$7 work=$8
source "$(dirname "$0")/common.sh"
fresh "$work"

key="$work/signin.key"
(umask 077 && printf "publish-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
D="$work/D"
mkdir -p "$D"
start_server "$server" "$work/server.sqlite" --signin-key-file "$key"
backend="${server_url%/}"
"$userdata" sync "$D" --backend "$backend" --player gp-ana --signin-key-file "$key" >"$work/sync.out" 2>&1 ||
  fail "sync: $(cat "$work/sync.out")"

game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --backend "$backend" --signin-key-file "$key")
# editor NAME: the editor on the fixture with scripts/NAME.txt.
editor() { run "$1" --dev-editor "$fixtures/lap.data.glmx" --input "$fixtures/scripts/$1.txt"; }
line() { sed -n "$2p" "$work/$1.out"; }
# stored: the replays glimra-drafts loads from the folder's one draft.
stored() {
  local id
  id=$("$drafts" list "$D" | awk 'NR == 1 { print $1 }')
  [ -n "$id" ] || fail "no draft listed"
  "$drafts" load "$D" "$id" | awk '{ for (i = 1; i < NF; i++) if ($i == "replays") print $(i + 1) }'
}
run_line='replay [0-9] [0-9]+:[0-9]{2}\.[0-9]{3} valid yes'

case "$check" in
runs)
  editor publishruns
  out=publishruns
  [ "$(line $out 1)" = "publish replays 2 overflow no publish enabled icons no no no no" ] ||
    fail "not two runs to publish: $(cat "$work/$out.out")"
  [ "$(line $out 2)" = "replays 2" ] || fail "the editor's list: $(cat "$work/$out.out")"
  [ "$(sed -n 3,4p "$work/$out.out" | grep -Ecx "$run_line")" = 2 ] || fail "not two finished runs: $(cat "$work/$out.out")"
  # Published, the success popup's close leaves the editor for the menus it came from.
  [ "$(line $out 5)" = "menus MainMenu MenuStash | popups ActionSuccessPopup" ] ||
    fail "no success popup: $(line $out 5)"
  [ "$(line $out 6)" = "menus MainMenu | popups" ] || fail "the editor was not left: $(line $out 6)"
  "$drafts" published --backend "$backend" >"$work/published.out" 2>&1 || fail "published: $(cat "$work/published.out")"
  grep -Eqx 'level [^ ]+ Snow Hill gp-ana replays 2' "$work/published.out" ||
    fail "not published with two runs: $(cat "$work/published.out")"
  [ "$(stored)" = 2 ] || fail "the draft holds $(stored) replays"
  echo "ok: two runs recorded and published as Snow Hill by gp-ana"
  ;;
overflow)
  editor publishoverflow
  out=publishoverflow
  [ "$(line $out 1)" = "publish replays 6 overflow yes publish disabled icons no no no no" ] ||
    fail "no overflow after seven runs: $(line $out 1)"
  [ "$(line $out 2)" = "replays 6" ] || fail "the editor's list: $(line $out 2)"
  [ "$(sed -n 3,8p "$work/$out.out" | grep -Ecx "$run_line")" = 6 ] || fail "not six runs: $(cat "$work/$out.out")"
  [ "$(line $out 9)" = "menus MainMenu MenuStash | popups EditorPublishReplayMenu AlertPopup" ] ||
    fail "a recording with the overflow taken was not refused: $(line $out 9)"
  [ "$(line $out 10)" = "result AlertPopup 1" ] || fail "the alert was not answered: $(line $out 10)"
  [ "$(line $out 11)" = "publish replays 6 overflow no publish enabled icons no no no no" ] ||
    fail "the deletion did not take the overflow in: $(line $out 11)"
  awk '{ for (i = 1; i < NF; i++) if ($i == "mode") print $(i + 1) }' <<<"$(line $out 12)" | grep -qx Sculpt ||
    fail "not back in the sculpt mode: $(line $out 12)"
  [ "$(line $out 13)" = "replays 6" ] || fail "the editor's list after leaving: $(line $out 13)"
  [ "$(stored)" = 6 ] || fail "the draft holds $(stored) replays"
  echo "ok: the seventh run overflowed, was refused another, and filled the freed slot"
  ;;
preview)
  editor publishpreview
  out=publishpreview
  two="publish replays 2 overflow no publish enabled icons no no no no"
  [ "$(line $out 1)" = "$two" ] || fail "not two runs: $(line $out 1)"
  [ "$(line $out 2)" = "menus MainMenu MenuStash | popups" ] || fail "the screen shows over the preview: $(line $out 2)"
  [ "$(line $out 3)" = "menus MainMenu MenuStash | popups EditorPublishReplayMenu" ] ||
    fail "the screen did not come back: $(line $out 3)"
  [ "$(line $out 4)" = "$two" ] || fail "the runs changed: $(line $out 4)"
  mode() { awk '{ for (i = 1; i < NF; i++) if ($i == "mode") print $(i + 1) }' <<<"$(line $out "$1")"; }
  [ "$(mode 5)" = Sculpt ] || fail "not back in the sculpt mode: $(line $out 5)"
  [ "$(mode 6)" = Publish ] || fail "the list's preview is not in the publish mode: $(line $out 6)"
  [ "$(line $out 7)" = "$two" ] || fail "no screen after the list's preview: $(line $out 7)"
  echo "ok: previews from the screen and from the editor's list return to the screen"
  ;;
*)
  fail "unknown check $check"
  ;;
esac

#!/usr/bin/env bash
# The menus' developer harness, run as a developer runs it, one check a call:
#   back     the back key through an alert, the developer menu and the main menu's quit question
#   race     a race from the developer menu through the loading screen, paused, resumed and left;
#            the loading times: the cold start first, then the levels' loads
#   margins  the menu canvas's safe area under a left inset
#   alert    the alert over the blurred menu: beside it neighbouring pixels differ at most half as
#            much as without it, and the picture is not black
#   script   bad scripts and names are refused with the line and a clear reason
#   glimra_dev_menu.sh CHECK GLIMRA PNG_ROUGHNESS CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 roughness=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

# menu NAME ARGS...: a headless run that must exit 0; its output in $work/NAME.out.
game=("$glimra" --headless --content-dir "$content")
menu() { run "$1" --data-dir "$work/$1-data" "${@:2}"; }
# exactly NAME: the run printed exactly the lines given on stdin.
exactly() {
  diff <(cat) "$work/$1.out" >"$work/$1.diff" || fail "$1 printed other lines (- expected, + printed):
$(cat "$work/$1.diff")"
  echo "ok: $1"
}

case "$check" in
back)
  menu back --dev-menu DevMenu --input "$fixtures/back.txt"
  exactly back <<'OUT'
menus MainMenu DevMenu | popups AlertPopup
result AlertPopup 8
menus MainMenu DevMenu | popups
menus MainMenu | popups
menus MainMenu | popups GenericPopup
result GenericPopup 4
menus MainMenu | popups
OUT
  ;;
race)
  "$glimra" --headless --content-dir "$content" --data-dir "$work/D" --dev-menu DevMenu \
    --input "$fixtures/race.txt" >"$work/race.out" 2>"$work/race.err" ||
    fail "race: exit $?: $(cat "$work/race.out") $(tail -5 "$work/race.err")"
  exactly race <<'OUT'
menus MainMenu DevMenu MenuStash | popups PausePopup
menus MainMenu DevMenu MenuStash | popups
menus MainMenu DevMenu | popups
OUT
  times="$work/D/loading-times.jsonl"
  [ -s "$times" ] || fail "no $times"
  head -n1 "$times" | grep -q '"cold_start"' || fail "the first loading time is not the cold start: $(head -n1 "$times")"
  lines=$(wc -l <"$times")
  [ "$lines" -ge 2 ] || fail "no level's loading time after the cold start: $(cat "$times")"
  tail -n +2 "$times" | grep -v -q '"inter_level"' && fail "a later loading time is not a level's: $(cat "$times")"
  [ "$(grep -c '"cold_start"' "$times")" -eq 1 ] || fail "the cold start is timed more than once: $(cat "$times")"
  echo "ok: loading times, the cold start first and once, then $((lines - 1)) level load(s)"
  ;;
margins)
  menu margins --dev-menu DevMenu --input "$fixtures/margins.txt" --device-safe-area 100,0,0,0
  exactly margins <<'OUT'
margins 178 178 0 0
OUT
  ;;
alert)
  menu alert --dev-menu DevMenu --input "$fixtures/alert.txt" --frames 120 --screenshot "$work/a.png"
  png_ok "$work/a.png" || fail "alert: no 1280x720 picture"
  # The same menu, the same frames, no alert.
  printf '# nothing\n' >"$work/plain.txt"
  menu plain --dev-menu DevMenu --input "$work/plain.txt" --frames 120 --screenshot "$work/plain.png"
  [ ! -s "$work/alert.out" ] || fail "alert printed: $(cat "$work/alert.out")"
  # Beside the popup: the screen's left sixth, below the top bar.
  read -r busyA lightA < <("$roughness" "$work/a.png" 0 120 210 700)
  read -r busyP lightP < <("$roughness" "$work/plain.png" 0 120 210 700)
  awk -v a="$busyA" -v p="$busyP" 'BEGIN { exit !(p > 0 && a <= p / 2) }' ||
    fail "beside the alert neighbouring pixels differ by $busyA, without it by $busyP: not blurred"
  awk -v l="$lightA" 'BEGIN { exit !(l >= 16) }' || fail "the picture behind the alert is black (brightness $lightA)"
  echo "ok: the alert over the blurred menu ($busyA against $busyP unblurred, brightness $lightA)"
  ;;
script)
  refused() {  # NAME TEXT ARGS...: exit 1 (or 2 for a usage fault) and TEXT in the error output
    local name=$1 text=$2
    shift 2
    set +e
    "$glimra" --headless --content-dir "$content" --data-dir "$work/$name-data" "$@" >"$work/$name.out" 2>"$work/$name.err"
    local rc=$?
    set -e
    [ "$rc" -eq 1 ] || [ "$rc" -eq 2 ] || fail "$name: exit $rc"
    grep -qF -- "$text" "$work/$name.err" || fail "$name: no \"$text\" in: $(tail -3 "$work/$name.err")"
    echo "ok: $name refused"
  }
  printf '0.5 print\n0.2 print\n' >"$work/back.txt"
  refused time_back "line 2: time goes back" --dev-menu DevMenu --input "$work/back.txt"
  printf '0.5 print everything\n' >"$work/what.txt"
  refused print_what "line 1: expected \"T print\" or \"T print margins\"" --dev-menu DevMenu --input "$work/what.txt"
  printf '0.5 wave hello\n' >"$work/wave.txt"
  refused unknown_line "line 1: unknown input \"wave\"" --dev-menu DevMenu --input "$work/wave.txt"
  printf '0.5 click NoSuchButton\n' >"$work/nothing.txt"
  refused click_nothing "click NoSuchButton: no active object of that name" --dev-menu DevMenu --input "$work/nothing.txt"
  refused unknown_type "no menu or popup type \"NoSuchMenu\"" --dev-menu NoSuchMenu
  refused no_file "cannot read $work/none.txt" --dev-menu DevMenu --input "$work/none.txt"
  # The ordinary start reads the same script and refuses a bad one; another harness takes none.
  refused input_alone "line 2: time goes back" --input "$work/back.txt"
  refused input_level "--input needs --dev-race or --dev-menu" --dev-level forest_loop --input "$work/back.txt"
  refused input_hold "--input hold is for --dev-race" --input hold
  # A popup type opens over the main menu too.
  printf '0.5 print\n' >"$work/print.txt"
  menu popup --dev-menu AlertPopup --input "$work/print.txt"
  exactly popup <<'OUT'
menus MainMenu | popups AlertPopup
OUT
  ;;
*) fail "no check $check" ;;
esac

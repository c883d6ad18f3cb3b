#!/usr/bin/env bash
# --dev-mode dailydash on a fresh folder, offline: full throttle races the day's track against
# the three runs of the day's handicap group (the slowest three in the default group 4, the
# fastest in group 1), named Sasquatch, Yeti and Wendigo, uses one of the day's attempts (saved in the daily dash section's day)
# and leaves the next round's reminder; a restart 8 s in uses a second attempt; the pause popup
# shows the attempts left; a day that cannot be raced fails with exit 1 and bad arguments are
# refused with exit 2. The end screen leaves for the daily dash menu; without the server's time
# the menu shows no day.
#   glimra_dev_mode_dailydash.sh GLIMRA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 source=$2 work=$3
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
section='not-logged-in/Data/Unencrypted-DailyDash+Data.glmx'

mode() { run_exits "$1" "$2" "$glimra" --headless --content-dir "$content" "${@:3}"; }

used() {
  jq '.savedValue|fromjson|.seasonProgresses["dd-season-2024-02"].days[9].attemptsUsed' "$1/$section"
}

mode hold 0 --data-dir "$work/D2" --dev-mode dailydash sweden_ice_run 2024-02-10 --input hold
out="$work/hold.out"
grep -qE '^place [1-4] of 4 time [0-9]+\.[0-9]{3}$' "$out" || fail "hold: $(cat "$out")"
[ "$(grep -cP '^[1-4]\tghost\t' "$out")" -eq 3 ] || fail "hold: not three ghosts: $(cat "$out")"
grep -qx 'highscore dailydash-dd-day-2024-02-10 none' "$out" || fail "hold: $(cat "$out")"
grep -qx 'attempts left 2' "$out" || fail "hold: $(cat "$out")"
[ "$(used "$work/D2")" = 1 ] || fail "hold: attempts used $(used "$work/D2")"
grep -q '"dd-new-round"' "$work/D2/notifications.glmx" || fail "no next-round reminder: $(cat "$work/D2/notifications.glmx")"
echo "ok: a race uses one attempt of the day and reminds of the next round"
grep -qP '^[1-4]\tghost\tSasquatch\t62\.9' "$out" || fail "group 4 does not race the slowest three: $(cat "$out")"

mkdir -p "$work/G1" && echo '{"dd_default_group":"1"}' >"$work/G1/remote-config.json"
mode group1 0 --data-dir "$work/G1" --dev-mode dailydash sweden_ice_run 2024-02-10 --input hold
for ghost in 'Sasquatch\t55\.2' 'Yeti\t57\.7' 'Wendigo\t58\.0'; do
  grep -qP "^[1-4]\tghost\t$ghost" "$work/group1.out" || fail "group 1: no $ghost: $(cat "$work/group1.out")"
done
echo "ok: the remote default group 1 races the three fastest runs"

mode restart 0 --data-dir "$work/R" --dev-mode dailydash sweden_ice_run 2024-02-10 \
  --input "$source/tests/fixtures/modes/dd_restart.txt"
[ "$(used "$work/R")" = 2 ] || fail "restart: attempts used $(used "$work/R")"
grep -qx 'attempts left 1' "$work/restart.out" || fail "restart: $(cat "$work/restart.out")"
echo "ok: a restart after the gate uses a second attempt"

mode pause 0 --data-dir "$work/P" --dev-mode dailydash sweden_ice_run 2024-02-10 \
  --input "$source/tests/fixtures/modes/dd_pause.txt"
grep -qx 'text RestartNumber 2' "$work/pause.out" || fail "pause: $(cat "$work/pause.out")"
grep -qx 'attempts left 2' "$work/pause.out" || fail "pause: $(cat "$work/pause.out")"
echo "ok: the pause popup shows the attempts left of the race under way"

mode exit 0 --data-dir "$work/E" --dev-mode dailydash sweden_ice_run 2024-02-10 \
  --input "$source/tests/fixtures/modes/dd_exit.txt"
grep -qx 'menus MainMenu GameModeMenu DailyDashMenu | popups' "$work/exit.out" || fail "exit: $(cat "$work/exit.out")"
echo "ok: the end screen's menu button leaves for the daily dash menu"

mode menu 0 --data-dir "$work/M" --dev-menu DailyDashMenu --input "$source/tests/fixtures/modes/dd_menu.txt"
grep -qx 'menus MainMenu DailyDashMenu | popups' "$work/menu.out" || fail "menu: $(cat "$work/menu.out")"
grep -qx 'text AttemptsText 0' "$work/menu.out" || fail "menu: $(cat "$work/menu.out")"
[ ! -e "$work/M/$section" ] || jq -e '.savedValue|fromjson|.seasonProgresses|length == 0' "$work/M/$section" >/dev/null ||
  fail "menu: a season made without the server's time: $(cat "$work/M/$section")"
echo "ok: without the server's time the menu shows no day and makes no season"

mode nolevel 1 --data-dir "$work/N" --dev-mode dailydash no_such_level 2024-02-10 --input hold
grep -q 'daily dash race did not start' "$work/nolevel.err" || fail "nolevel: $(tail -5 "$work/nolevel.err")"
mode baddate 2 --data-dir "$work/N" --dev-mode dailydash sweden_ice_run 2024-02-30
mode noargs 2 --data-dir "$work/N" --dev-mode dailydash sweden_ice_run
echo "ok: a track that does not load fails, bad arguments are refused"

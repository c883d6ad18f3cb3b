#!/usr/bin/env bash
# The pause popup over a race the developer menu starts, as a player pauses one: its stack, the
# track's name as its title and the leave label among its texts, a resume, a second pause and
# leaving through it; the top bar's line before and after. The loading screen's "Go to race"
# answers Enter as a click does.
#   glimra_pause_popup.sh GLIMRA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 content=$2 fixtures=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"

set +e
"$glimra" --headless --content-dir "$content" --data-dir "$work/D" --dev-menu DevMenu \
  --input "$fixtures/pause.txt" >"$work/pause.out" 2>"$work/pause.err"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "exit $rc: $(cat "$work/pause.out") $(tail -5 "$work/pause.err")"

# The stack lines, in order.
grep '^menus ' "$work/pause.out" >"$work/stack.out" || true
diff <(cat <<'OUT'
menus MainMenu DevMenu MenuStash | popups PausePopup
menus MainMenu DevMenu MenuStash | popups
menus MainMenu DevMenu | popups
OUT
) "$work/stack.out" || fail "other stack lines: $(cat "$work/pause.out")"
for text in "text Title First Tracks" "text MenuLabel Menu" "text Label Resume"; do
  grep -qxF "$text" "$work/pause.out" || fail "no \"$text\" among the texts: $(grep '^text ' "$work/pause.out")"
done
grep -q '^text ChallengesTitle' "$work/pause.out" && fail "the challenges' title of a race without them shows"
# The bar's line: the format, before the race and once it is left (the race's end switches it on).
[ "$(grep -c '^topbar \(shown\|hidden\) hard [0-9]* soft [0-9]* nitro [0-9]* rewind [0-9]* tabs \(regular\|minimal\) dots [01] [01] [01]$' "$work/pause.out")" -eq 2 ] ||
  fail "not two topbar lines: $(grep '^topbar' "$work/pause.out")"
tail -n1 "$work/pause.out" | grep -q '^topbar shown ' || fail "the bar is not back after the race: $(tail -n1 "$work/pause.out")"
echo "ok: pause popup"

"$glimra" --headless --content-dir "$content" --data-dir "$work/E" --dev-menu DevMenu \
  --input "$fixtures/loading_enter.txt" >"$work/enter.out" 2>"$work/enter.err" ||
  fail "enter: exit $?: $(tail -5 "$work/enter.err")"
[ "$(grep '^menus ' "$work/enter.out")" = "menus MainMenu DevMenu MenuStash | popups PausePopup" ] ||
  fail "Enter on the loading screen did not start the race: $(grep '^menus ' "$work/enter.out")"
echo "ok: Enter goes to the race"

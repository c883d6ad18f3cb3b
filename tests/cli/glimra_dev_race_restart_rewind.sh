#!/usr/bin/env bash
# Restart and rewind in a developer race, driven as a player does: R held half a second, the
# pad's Y held as long, and a tap on the HUD's restart button each make one attempt; a tap on the
# HUD's rewind button (or the pause popup's) opens the rewind view and its back-to-race control
# returns to the present (the race still finishes, nothing spent); dragging the timeline back
# and rewinding spends one.
#   glimra_dev_race_restart_rewind.sh GLIMRA USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"

# race NAME SCRIPT [flags...]: a fresh data folder; exit 0 and the end screen's place line.
race() {
  local name=$1 script=$2
  shift 2
  run_exits "$name" 0 "$glimra" --headless --content-dir "$content" --data-dir "$work/$name" \
    --dev-race forest_first_tracks --input "$fixtures/$script" "$@"
  grep -qE '^place [1-7] of 7 time [0-9]+\.[0-9]{3}$' "$work/$name.out" || fail "$name: $(cat "$work/$name.out")"
}

dump() { "$userdata" dump "$work/$1" 2>/dev/null; }

for name in restart_key restart_pad restart_touch; do
  race "$name" "$name.txt"
  attempts=$(dump "$name" | grep -o '"totalAttempts":[0-9]*' | head -n1)
  [ "$attempts" = '"totalAttempts":1' ] || fail "$name: ${attempts:-no totalAttempts} (one press, one attempt)"
  echo "ok: $name: one restart, $attempts: $(head -n1 "$work/$name.out")"
done

race rewind_back rewind_back.txt --verbose
opens=$(grep -c 'Rewind: open' "$work/rewind_back.err" || true)
backs=$(grep -c 'Rewind: back to race' "$work/rewind_back.err" || true)
[ "$opens" -eq 1 ] && [ "$backs" -eq 1 ] || fail "rewind_back: $opens opens, $backs returns to the race"
spent=$(dump rewind_back | grep -o '"rewind":{[^}]*}')
echo "$spent" | grep -q '"spent":0' || fail "rewind_back: looking back spent a rewind: $spent"
echo "ok: rewind view opened and left: $(head -n1 "$work/rewind_back.out"), $spent"

race rewind_pause rewind_pause.txt --verbose
for line in "Pause popup: open" "Pause popup: rewind" "Rewind: open" "Rewind: back to race"; do
  grep -qF "$line" "$work/rewind_pause.err" || fail "rewind_pause: no \"$line\" in the log"
done
echo "ok: the pause popup's rewind opened the view: $(head -n1 "$work/rewind_pause.out")"

race rewind_drag rewind_drag.txt --verbose
spent=$(dump rewind_drag | grep -o '"rewind":{[^}]*}')
echo "$spent" | grep -q '"spent":1' || fail "rewind_drag: $spent, one rewind spent expected"
grep -q 'Rewind: back to race' "$work/rewind_drag.err" || fail "rewind_drag: the race never went on"
echo "ok: rewound from the middle of the timeline: $(head -n1 "$work/rewind_drag.out"), $spent"

# A touch's steps due in one frame still come one a frame: the same drag, its steps a
# millisecond apart, spends its rewind too.
race rewind_drag_one_frame rewind_drag_one_frame.txt --verbose
spent=$(dump rewind_drag_one_frame | grep -o '"rewind":{[^}]*}')
echo "$spent" | grep -q '"spent":1' || fail "rewind_drag_one_frame: $spent, one rewind spent expected"
echo "ok: a drag within one frame's time still rewinds: $(head -n1 "$work/rewind_drag_one_frame.out"), $spent"

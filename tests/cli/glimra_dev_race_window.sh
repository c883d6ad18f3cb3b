#!/usr/bin/env bash
# A developer race in a window (a virtual X server): it says what starts it until the throttle
# does; Escape opens the pause popup and Escape resumes, R in the popup restarts (one attempt);
# at the finish the end-of-race screen stays, the race over, until Enter, which ends the run
# with the end screen's lines.
#   glimra_dev_race_window.sh GLIMRA PNG_COUNT USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 count=$2 userdata=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"
window() { xvfb-run -a -s "-screen 0 1600x900x24" "$glimra" --content-dir "$content" "$@"; }

# Waiting for throttle: the HUD says so above the middle of the picture (white text); the same
# frame headless, where nothing is said, has far less white there.
window --data-dir "$work/wait" --dev-race forest_first_tracks --ghosts 0 --frames 30 --screenshot "$work/wait.png" \
  >"$work/wait.out" 2>"$work/wait.err" || fail "waiting window: $(tail -3 "$work/wait.err")"
"$glimra" --headless --content-dir "$content" --data-dir "$work/wait-headless" --dev-race forest_first_tracks --ghosts 0 \
  --frames 30 --screenshot "$work/wait-headless.png" >/dev/null 2>"$work/wait-headless.err" ||
  fail "waiting headless: $(tail -3 "$work/wait-headless.err")"
said=$("$count" "$work/wait.png" 235 255 235 255 235 255 240 213 800 80)
quiet=$("$count" "$work/wait-headless.png" 235 255 235 255 235 255 240 213 800 80)
[ "$said" -ge $((quiet + 2000)) ] || fail "no waiting-for-throttle text: $said white pixels against $quiet headless"
echo "ok: waiting for throttle is said ($said white pixels, $quiet without)"

start=$SECONDS
set +e
window --data-dir "$work/race" --dev-race forest_first_tracks --ghosts 0 --verbose \
  --input "$fixtures/window_pause_finish.txt" >"$work/race.out" 2>"$work/race.err"
rc=$?
set -e
took=$((SECONDS - start))
[ "$rc" -eq 0 ] || fail "window race: exit $rc: $(tail -3 "$work/race.err")"
grep -qE '^place 1 of 1 time [0-9]+\.[0-9]{3}$' "$work/race.out" || fail "window race: $(cat "$work/race.out")"
for line in "Pause popup: open" "Pause popup: resume" "Pause popup: restart" "End-of-race screen: shown" \
  "End-of-race screen: left by key"; do
  grep -qF "$line" "$work/race.err" || fail "window race: no \"$line\" in the log"
done
[ "$(grep -c 'Pause popup: open' "$work/race.err")" -eq 2 ] || fail "window race: the popup opened other than twice"
# Enter comes 45 s of frames in; a run that closed at the finish would have ended well before.
[ "$took" -ge 45 ] || fail "window race: ended after $took s, before Enter"
attempts=$("$userdata" dump "$work/race" 2>/dev/null | grep -o '"totalAttempts":[0-9]*' | head -n1)
[ "$attempts" = '"totalAttempts":1' ] || fail "window race: ${attempts:-no totalAttempts} after one restart"
echo "ok: paused, resumed, restarted, and the end screen stayed until Enter ($took s): $(head -n1 "$work/race.out")"

# The end screen's rewind: looking back returns to the end screen; rewinding races on to a new
# finish and a new end screen, one rewind spent.
set +e
window --data-dir "$work/end" --dev-race forest_first_tracks --ghosts 0 --verbose \
  --input "$fixtures/window_end_rewind.txt" >"$work/end.out" 2>"$work/end.err"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "end-screen rewind: exit $rc: $(tail -3 "$work/end.err")"
grep -qE '^place 1 of 1 time [0-9]+\.[0-9]{3}$' "$work/end.out" || fail "end-screen rewind: $(cat "$work/end.out")"
for what in "End-of-race screen: shown|2" "End-of-race screen: back from the rewind|1" "Rewind: open|2" \
  "Rewind: back to race|2" "End-of-race screen: left by key|1"; do
  n=$(grep -cF "${what%|*}" "$work/end.err" || true)
  [ "$n" -eq "${what#*|}" ] || fail "end-screen rewind: \"${what%|*}\" $n times, ${what#*|} expected"
done
spent=$("$userdata" dump "$work/end" 2>/dev/null | grep -o '"rewind":{[^}]*}')
echo "$spent" | grep -q '"spent":1' || fail "end-screen rewind: $spent, one rewind spent expected"
echo "ok: the end screen's rewind looked back, then raced on to a second finish: $(head -n1 "$work/end.out"), $spent"

#!/usr/bin/env bash
# A developer race in a window (a virtual X server): it says what starts it until the throttle
# does; Escape opens the pause popup and Escape resumes, R in the popup restarts (one attempt);
# at the finish the end-of-race screen stays, the race over, until Enter, which ends the run
# with the end screen's lines; its rewind looks back (and returns to it) or races on from an
# earlier moment to a new finish.
#   glimra_dev_race_window.sh GLIMRA PNG_COUNT USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
source "$(dirname "$0")/../shared/xvfb.sh"
glimra=$1 count=$2 userdata=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"
window() { in_xvfb 1600x900x24 "$glimra" --content-dir "$content" "$@"; }

# Waiting for throttle: the HUD says so above the middle of the picture (white text); the same
# frame headless, where nothing is said, has far less white there. The label comes once the level
# has loaded, which on a cold machine can take longer than the first frames: a run that has not
# shown it yet is tried again with more frames (it stays until the throttle).
"$glimra" --headless --content-dir "$content" --data-dir "$work/wait-headless" --dev-race forest_first_tracks --ghosts 0 \
  --frames 240 --screenshot "$work/wait-headless.png" >/dev/null 2>"$work/wait-headless.err" ||
  fail "waiting headless: $(tail -3 "$work/wait-headless.err")"
quiet=$("$count" "$work/wait-headless.png" 235 255 235 255 235 255 240 213 800 80)
said=0
for frames in 240 900; do
  rm -rf "$work/wait"
  window --data-dir "$work/wait" --dev-race forest_first_tracks --ghosts 0 --frames "$frames" \
    --screenshot "$work/wait.png" >"$work/wait.out" 2>"$work/wait.err" || fail "waiting window: $(tail -3 "$work/wait.err")"
  said=$("$count" "$work/wait.png" 235 255 235 255 235 255 240 213 800 80)
  [ "$said" -ge $((quiet + 2000)) ] && break
done
[ "$said" -ge $((quiet + 2000)) ] ||
  fail "no waiting-for-throttle text: $said white pixels against $quiet headless; the window run said: $(tail -5 "$work/wait.err")"
echo "ok: waiting for throttle is said ($said white pixels, $quiet without)"

# The whole race runs on the window's real clock, whose steps differ from run to run; the
# script counts frames, each at most the race clock's longest, so a slow machine keeps in step.
start=$SECONDS
set +e
window --data-dir "$work/race" --dev-race forest_first_tracks --ghosts 0 --verbose \
  --input "$fixtures/window_race.txt" >"$work/race.out" 2>"$work/race.err"
rc=$?
set -e
took=$((SECONDS - start))
[ "$rc" -eq 0 ] || fail "window race: exit $rc: $(tail -3 "$work/race.err")"
grep -qE '^place 1 of 1 time [0-9]+\.[0-9]{3}$' "$work/race.out" || fail "window race: $(cat "$work/race.out")"
# line|times: two pauses (one resumed, one restarted), two finishes, the end screen's rewind
# looked back once and rewound once.
while IFS='|' read -r line times; do
  n=$(grep -cF "$line" "$work/race.err" || true)
  [ "$n" -eq "$times" ] || fail "window race: \"$line\" $n times, $times expected"
done <<'LINES'
Pause popup: open|2
Pause popup: resume|1
Pause popup: restart|1
End-of-race screen: shown|2
Rewind: open|2
Rewind: back to race|2
End-of-race screen: back from the rewind|1
End-of-race screen: left by key|1
LINES
# The first Enter comes 75 s of frames in; a run that closed at a finish would have ended before.
[ "$took" -ge 75 ] || fail "window race: ended after $took s, before Enter"
dump=$("$userdata" dump "$work/race" 2>/dev/null)
attempts=$(echo "$dump" | grep -o '"totalAttempts":[0-9]*' | head -n1)
[ "$attempts" = '"totalAttempts":1' ] || fail "window race: ${attempts:-no totalAttempts} after one restart"
spent=$(echo "$dump" | grep -o '"rewind":{[^}]*}')
echo "$spent" | grep -q '"spent":1' || fail "window race: $spent, one rewind spent expected"
echo "ok: paused, resumed, restarted; the end screen stayed until Enter, its rewind looked back, then raced on ($took s): $(head -n1 "$work/race.out"), $spent"

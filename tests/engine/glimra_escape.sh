#!/usr/bin/env bash
# The window closes when the player quits with the keys: start the game without a frame limit
# under a virtual X server; Escape on the main menu asks whether to quit (the game goes on), and
# Enter presses the question's first button, Yes: a clean exit. The fresh folder's terms are
# accepted by the start script first. A busy machine draws slowly in software, so every key waits
# for what the game says it shows (its --verbose log): Enter typed before the question is up
# would press the main menu's race button instead. A new player's first launch goes into the
# first race, so the folder skips the tutorials first (with glimra-userdata, when built).
#   glimra_escape.sh GLIMRA WORKDIR [USERDATA]
set -euo pipefail
source "$(dirname "$0")/../shared/xvfb.sh"
glimra=$1 work=$2 userdata=${3:-}
rm -rf "$work" && mkdir -p "$work/data"
if [ -n "$userdata" ]; then
  "$userdata" onboarding "$work/data" skip >"$work/skip.out" 2>&1 || { cat "$work/skip.out"; echo "the tutorials were not skipped"; exit 1; }
fi
in_xvfb 1600x900x24 bash -c '
  log="$2/game.log"
  "$1" --verbose --data-dir "$2/data" --input "$3" 2>"$log" &
  pid=$!
  fail() {
    kill "$pid" 2>/dev/null || true
    grep -v "^\[Debug\]" "$log" >&2 || true
    echo "$1"
    exit 1
  }
  # The keys wait until the terms are accepted and the menu is open: typed into the terms popup
  # they would race the script. A busy machine can take minutes to draw the start in software.
  for _ in $(seq 1 2400); do
    grep -qs "main_menu_opened" "$2/data/analytics.jsonl" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qs "main_menu_opened" "$2/data/analytics.jsonl" || fail "the main menu never opened"
  asked() { grep -c "Popup shown: GenericPopup" "$log" || true; }
  quit=0
  for round in $(seq 1 10); do
    before=$(asked)
    # While the game starts, xdotool can fail on the window it found (BadWindow): the next
    # round tries again.
    timeout 20 xdotool search --sync --onlyvisible --name "^Glimra$" windowfocus --sync key --clearmodifiers Escape \
      2>/dev/null || true
    for _ in $(seq 1 600); do
      [ "$(asked)" -gt "$before" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || true
      fail "the game ended on Escape without asking"
    fi
    [ "$(asked)" -gt "$before" ] || continue
    timeout 20 xdotool search --onlyvisible --name "^Glimra$" windowfocus --sync key --clearmodifiers Return \
      2>/dev/null || true
    if timeout 60 tail --pid="$pid" -f /dev/null; then
      quit=1
      break
    fi
  done
  [ "$quit" = 1 ] || fail "the game did not close on Escape and Enter"
  wait "$pid" || fail "the game failed on its way out"
' _ "$glimra" "$work" "$(dirname "$0")/../fixtures/startup/accept_terms.txt"
echo "ok: Escape asked, Enter quit"

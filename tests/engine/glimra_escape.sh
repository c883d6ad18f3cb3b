#!/usr/bin/env bash
# The window closes when the player quits with the keys: start the game without a frame limit
# under a virtual X server; Escape on the main menu asks whether to quit (the game goes on), and
# Enter presses the question's first button, Yes: a clean exit. While the game still starts (its
# loading screen) Escape does nothing, so the pair is sent until the game has gone. The fresh
# folder's terms are accepted by the start script first.
#   glimra_escape.sh GLIMRA WORKDIR
set -euo pipefail
glimra=$1 work=$2
rm -rf "$work" && mkdir -p "$work/data"
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  "$1" --data-dir "$2/data" --input "$3" &
  pid=$!
  # The keys wait until the terms are accepted and the menu is open: typed into the terms popup
  # they would race the script.
  # A busy machine can take minutes to draw the start in software.
  for _ in $(seq 1 2400); do
    grep -qs "main_menu_opened" "$2/data/analytics.jsonl" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -qs "main_menu_opened" "$2/data/analytics.jsonl"; then
    kill "$pid" 2>/dev/null || true
    echo "the main menu never opened"
    exit 1
  fi
  # Waits for the window to be mapped, then types into it. While the game starts, xdotool can
  # fail on the window it found (BadWindow): the next round tries again.
  asked=0
  for round in $(seq 1 20); do
    timeout 10 xdotool search --sync --onlyvisible --name "^Glimra$" windowfocus --sync key --clearmodifiers Escape \
      2>/dev/null || true
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || true
      echo "the game ended on Escape without asking"
      exit 1
    fi
    timeout 10 xdotool search --onlyvisible --name "^Glimra$" windowfocus --sync key --clearmodifiers Return \
      2>/dev/null || true
    if timeout 2 tail --pid="$pid" -f /dev/null; then
      asked=1
      break
    fi
  done
  if [ "$asked" != 1 ]; then
    kill "$pid" 2>/dev/null || true
    echo "the game did not close on Escape and Enter"
    exit 1
  fi
  wait "$pid"
' _ "$glimra" "$work" "$(dirname "$0")/../fixtures/startup/accept_terms.txt"
echo "ok: Escape asked, Enter quit"

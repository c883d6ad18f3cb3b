#!/usr/bin/env bash
# The window closes when the player presses Escape: start the game without a frame limit under a
# virtual X server, press Escape in its window, and expect a clean exit.
#   glimra_escape.sh GLIMRA WORKDIR
set -euo pipefail
glimra=$1 work=$2
rm -rf "$work" && mkdir -p "$work/data"
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  "$1" --data-dir "$2/data" &
  pid=$!
  # Waits for the window to be mapped, then types into it. While the game starts, xdotool can
  # fail on the window it found (BadWindow), sometimes after the key went through: the game gone
  # is then the answer (its exit status is checked below); otherwise look for it again.
  sent=0
  for wait_s in 30 10 10 10 10; do
    if timeout "$wait_s" xdotool search --sync --onlyvisible --name "^Glimra$" windowfocus --sync key --clearmodifiers Escape; then
      sent=1
      break
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      sent=1
      break
    fi
    sleep 0.5
  done
  if [ "$sent" != 1 ]; then
    kill "$pid" 2>/dev/null || true
    echo "no window to press Escape in"
    exit 1
  fi
  if ! timeout 30 tail --pid="$pid" -f /dev/null; then
    kill "$pid" 2>/dev/null || true
    echo "the game did not close on Escape"
    exit 1
  fi
  wait "$pid"
' _ "$glimra" "$work"
echo "ok: closed on Escape"

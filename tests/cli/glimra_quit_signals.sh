#!/usr/bin/env bash
# Ctrl-C (SIGINT) and SIGTERM end the game cleanly in both modes: headless without --frames and
# in a window under a virtual X server. The game runs a level fetched from a live glimra-server
# (whose answers change the stored server clock), gets the signal once the level stands, and must
# exit 0 with its preferences saved.
#   glimra_quit_signals.sh GLIMRA GLIMRA_SERVER CONTENT_DIR WORKDIR
#   glimra_quit_signals.sh one GLIMRA URL DATA_DIR LOG SIGNAL HEADLESS(0|1)   (one run; used below)
set -euo pipefail
source "$(dirname "$0")/../shared/xvfb.sh"
source "$(dirname "$0")/common.sh"

if [ "$1" = one ]; then
  glimra=$2 url=$3 data=$4 log=$5 sig=$6 headless=$7
  args=(--dev-level signal_loop --backend "$url" --data-dir "$data")
  [ "$headless" = 1 ] && args+=(--headless)
  "$glimra" "${args[@]}" 2>"$log" >/dev/null &
  pid=$!
  for _ in $(seq 600); do
    grep -q "Developer level built: signal_loop" "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "Developer level built: signal_loop" "$log" || { kill -9 "$pid" 2>/dev/null; fail "the level did not stand: $(cat "$log")"; }
  kill -s "$sig" "$pid"
  if ! timeout 30 tail --pid="$pid" -f /dev/null; then
    kill -9 "$pid" 2>/dev/null || true
    fail "the game did not end on SIG$sig"
  fi
  set +e
  wait "$pid"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "exit $rc after SIG$sig: $(cat "$log")"
  exit 0
fi

glimra=$1 server=$2 content=$3 work=$4
fresh "$work"
# The level the game fetches: a built-in one published under another id.
sed -e '1s/^\xEF\xBB\xBF//' -e 's/"id": "forest_loop"/"id": "signal_loop"/' \
  "$content/Levels/Meta/forest_loop.meta.glmx" >"$work/signal_loop.json"
grep -q '"id": "signal_loop"' "$work/signal_loop.json" || fail "the meta was not rewritten"
"$server" --db "$work/server.sqlite" --publish-level "$work/signal_loop.json" \
  "$content/Levels/Data/forest_loop.data.glmx" >/dev/null || fail "the level was not published"
start_server "$server" "$work/server.sqlite"

for mode in headless window; do
  for sig in INT TERM; do
    name="$mode-$sig"
    data="$work/$name-data" log="$work/$name.err"
    if [ "$mode" = headless ]; then
      bash "$0" one "$glimra" "$server_url" "$data" "$log" "$sig" 1
    else
      in_xvfb 1600x900x24 bash "$0" one "$glimra" "$server_url" "$data" "$log" "$sig" 0
    fi
    grep -qF "Quit requested by SIG$sig" "$log" || fail "$name: no clean quit in the log: $(cat "$log")"
    grep -q '"ServerTimeSampleString"' "$data/prefs.json" 2>/dev/null ||
      fail "$name: the preferences were not saved: $(cat "$data/prefs.json" 2>&1)"
    echo "ok: $name"
  done
done

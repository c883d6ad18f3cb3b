#!/usr/bin/env bash
# --dev-level as a new user meets it: a wrong id offline, with an unreachable and with a live
# backend, a built-in level whose file is damaged, and a short run asking for a screenshot. Each
# failure exits non-zero, names the id and writes no picture; debug lines stay out of the log.
#   glimra_dev_level.sh GLIMRA GLIMRA_SERVER CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 content=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"
start_server "$server" "$work/server.sqlite"

# A content folder whose forest_loop file is cut short.
cp -r "$content" "$work/content"
head -c 200 "$content/Levels/Data/forest_loop.data.glmx" >"$work/content/Levels/Data/forest_loop.data.glmx"

# case NAME EXPECTED_RC TEXT [ARGS...]: a headless run with a screenshot asked for.
case_run() {
  local name=$1 expected=$2 text=$3
  shift 3
  local png="$work/$name.png" err="$work/$name.err"
  set +e
  "$glimra" --headless --data-dir "$work/$name-data" --screenshot "$png" "$@" 2>"$err" >/dev/null
  local rc=$?
  set -e
  [ "$rc" -eq "$expected" ] || fail "$name: exit $rc, expected $expected: $(cat "$err")"
  grep -qF -- "$text" "$err" || fail "$name: the log lacks \"$text\": $(cat "$err")"
  if [ "$expected" -ne 0 ]; then
    [ ! -e "$png" ] || fail "$name: a picture was written for a failed run"
  else
    png_ok "$png" || fail "$name: no 1280x720 PNG"
  fi
  if [ "${verbose:-}" != 1 ] && grep -qE "mutables time|Breadcrumb" "$err"; then
    fail "$name: debug lines in the default log: $(cat "$err")"
  fi
  echo "ok: $name"
}

case_run offline_unknown 1 "Developer level 'no_such_level': no built-in level has this id" \
  --frames 5 --dev-level no_such_level
case_run unreachable_backend 1 \
  "Developer level 'no_such_level': not a built-in level, and the backend http://127.0.0.1:1/ did not give it" \
  --frames 5 --dev-level no_such_level --backend http://127.0.0.1:1/
case_run live_backend_unknown 1 "Developer level 'no_such_level': not a built-in level, and the backend $server_url" \
  --frames 5 --dev-level no_such_level --backend "$server_url"
case_run damaged_built_in 1 "Developer level 'forest_loop': the built-in level's file is damaged" \
  --frames 5 --dev-level forest_loop --content-dir "$work/content"
case_run damaged_built_in_race 1 "Developer race 'forest_loop': the built-in level's file is damaged" \
  --dev-race forest_loop --content-dir "$work/content"
# One frame is far too few for the build: the picture waits for the level to stand.
case_run one_frame_screenshot 0 "Developer level built: forest_loop" --frames 1 --dev-level forest_loop
verbose=1 case_run verbose_shows_debug 0 "[Debug] mutables time" --frames 1 --dev-level forest_loop --verbose

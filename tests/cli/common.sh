# Shared by the command-line tests: a fresh work folder, failure reports, a live glimra-server.
fail() {
  echo "FAIL: $*"
  exit 1
}

# A set XDG_CACHE_HOME would take the cache of every run, --data-dir or not, into one folder
# shared by all the tests (and the developer's own); without it each data folder has its own.
unset XDG_CACHE_HOME

# fresh WORKDIR: empties it and keeps the game's default data folder inside it.
fresh() {
  rm -rf "$1" && mkdir -p "$1"
  export XDG_DATA_HOME="$1/xdg-data"
  unset XDG_CACHE_HOME
  # No desktop secret store is asked from a test.
  unset DBUS_SESSION_BUS_ADDRESS
}

# run NAME ARGS...: the game as the test starts it (the array `game`: the program and the options
# of every run) with ARGS; stdout in $work/NAME.out, stderr in $work/NAME.err. It must exit 0.
run() {
  local name=$1
  shift
  run_exits "$name" 0 "${game[@]}" "$@"
}

# run_exits NAME CODE COMMAND [ARGS...]: COMMAND's output kept as run keeps it; it must exit CODE.
run_exits() {
  local name=$1 expected=$2 rc=0
  shift 2
  "$@" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
  [ "$rc" -eq "$expected" ] ||
    fail "$name: exit $rc, expected $expected: $(cat "$work/$name.out") $(tail -5 "$work/$name.err")"
}

# has NAME LINE: the run's output holds LINE.
has() { grep -qxF "$2" "$work/$1.out" || fail "$1: no \"$2\" in: $(cat "$work/$1.out")"; }

# onboarding_record DIR JQ: edits the tutorial record of a data folder with a jq filter.
onboarding_record() {
  local file
  file=$(find "$1" -name '*-Onboarding+Data.glmx' | head -n1)
  [ -n "$file" ] || fail "no onboarding record in $1"
  sed '1s/^\xEF\xBB\xBF//' "$file" | jq '.savedValue |= (fromjson | '"$2"' | tojson)' >"$file.new"
  mv "$file.new" "$file"
}
# garage_tutorial_done DIR: a player who has been through the garage tutorial and the mod chest
# and mod garage tutorials that follow it, so that buying parts and opening chests are the
# player's own.
garage_tutorial_done() {
  onboarding_record "$1" '.garage |= with_entries(.value = true)
    | .modsOnboarding.hasDoneUnboxing = true | .modsOnboarding.hasDoneGarage = true'
}

# start_server SERVER DB [ARGS...]: starts glimra-server on a free port (with ARGS); sets
# server_pid and server_url.
# The log exists before the server starts; the wait lasts while the server lives (a loaded
# machine may take long to open its database), up to two minutes.
start_server() {
  local out="$2.out"
  : >"$out"
  "$1" --port 0 --db "$2" "${@:3}" >>"$out" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true' EXIT
  local port="" alive=1
  for _ in $(seq 1200); do
    port=$(sed -n 's/.*listening on \([0-9]*\).*/\1/p' "$out" | head -n1)
    [ -n "$port" ] || [ "$alive" = 0 ] && break
    kill -0 "$server_pid" 2>/dev/null || alive=0  # one more read after it ended
    sleep 0.1
  done
  [ -n "$port" ] || fail "glimra-server did not start: $(cat "$out")"
  server_url="http://127.0.0.1:$port/"
}

# png_ok FILE: a PNG of the game's 1280x720 picture.
png_ok() {
  [ -s "$1" ] || return 1
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
  local size
  size=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' ' | sed 's/^ //')
  read -r w0 w1 w2 w3 h0 h1 h2 h3 <<<"$size"
  [ $(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3)) -eq 1280 ] && [ $(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3)) -eq 720 ]
}

# content_with_goals DIR CONTENT GOALS_DIR: CONTENT's files linked into DIR, with the daily goal
# tables of GOALS_DIR in place of its own.
content_with_goals() {
  mkdir -p "$1"
  local f
  for f in "$2"/*; do
    case "$(basename "$f")" in "Daily Goals Glimra - "*) ;; *) ln -s "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" "$1/" ;; esac
  done
  cp "$3"/"Daily Goals Glimra - "*.csv "$1/"
}

# A data folder that has not been through the first race starts the game in it. The scripts want
# the menus, so the game they run (`glimra`, set before this file is read) first marks that race
# taken with glimra-userdata (GLIMRA_TEST_USERDATA, which CTest sets), leaving every other
# tutorial flag as it is; a script that tests the first races sets GLIMRA_TEST_ONBOARDING=keep.
# Runs without a data folder of the test's own are left as they are. `glimra_program` keeps the
# program itself, for a script that reads the file.
skip_onboarding_wrapper() {
  local real=$1 wrapper tmp
  # One per game program, rewritten whole by each script (a rename, so parallel scripts agree).
  wrapper="${TMPDIR:-/tmp}/glimra-skip-onboarding-$(id -u)-$(printf '%s' "$real" | cksum | cut -d' ' -f1)"
  tmp="$(mktemp "$wrapper.XXXXXX")"
  cat >"$tmp" <<WRAP
#!/usr/bin/env bash
dir="" prev=""
for a in "\$@"; do
  [ "\$prev" = --data-dir ] && dir=\$a
  case "\$a" in --data-dir=*) dir=\${a#--data-dir=} ;; esac
  prev=\$a
done
[ -n "\$dir" ] || { [ -n "\${XDG_DATA_HOME:-}" ] && dir="\$XDG_DATA_HOME/glimra"; }
if [ -n "\$dir" ] && [ "\${GLIMRA_TEST_ONBOARDING:-}" != keep ] && [ -x "\${GLIMRA_TEST_USERDATA:-}" ] &&
  { [ ! -e "\$dir" ] || [ -d "\$dir" ]; } &&
  ! "\$GLIMRA_TEST_USERDATA" onboarding "\$dir" show 2>/dev/null | grep -qx "mainOnboarding.hasStartedDirectlyInRace true"; then
  # The tool's load stamps the session times into a new prefs.json: dropped, so the game's
  # first launch still counts as a new session.
  had_prefs=0
  [ -e "\$dir/prefs.json" ] && had_prefs=1
  "\$GLIMRA_TEST_USERDATA" onboarding "\$dir" set mainOnboarding.hasStartedDirectlyInRace true >/dev/null 2>&1 || true
  [ "\$had_prefs" = 1 ] || rm -f "\$dir/prefs.json"
fi
exec "$real" "\$@"
WRAP
  # Readable too: a script runs it as another user (nobody), and bash must read it to run it.
  chmod 0755 "$tmp"
  mv -f "$tmp" "$wrapper"
  echo "$wrapper"
}
glimra_program=${glimra:-}
if [ -n "${glimra:-}" ] && [ -x "$glimra" ] && [ -n "${GLIMRA_TEST_USERDATA:-}" ]; then
  glimra="$(skip_onboarding_wrapper "$glimra")"
fi

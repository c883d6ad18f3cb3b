#!/usr/bin/env bash
# One exit-code rule for every program (0 done, 1 failed, 2 a usage error or a refused start) and
# the tools' folders as a new user meets them: a usage fault is 2 with CLI11's line, a tool run
# without a command prints its usage, a folder only to be read is never made, a plain file or a
# folder that cannot be written is a clear error, a race that cannot save fails, a second server
# on one database is refused, and the game says what it does when nothing ends a headless run.
#   exit_codes.sh GLIMRA USERDATA CATALOGUE SERVER HIGHSCORE DATA_DIR WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 catalogue=$3 server=$4 highscore=$5 data=$6 work=$7
source "$(dirname "$0")/common.sh"
fresh "$work"
echo "the player's notes" >"$work/a-file"

# ran NAME EXPECTED_RC TEXT COMMAND...: TEXT in the output (both streams), "" for any.
ran() {
  local name=$1 expected=$2 text=$3
  shift 3
  set +e
  "$@" >"$work/$name.out" 2>&1 </dev/null
  local rc=$?
  set -e
  [ "$rc" -eq "$expected" ] || fail "$name: exit $rc, expected $expected: $(head -c 2000 "$work/$name.out")"
  [ -z "$text" ] || grep -qF -- "$text" "$work/$name.out" || fail "$name: no \"$text\" in: $(head -c 2000 "$work/$name.out")"
  echo "ok: $name"
}

# Usage faults: CLI11's own codes (105-109) become 2; --help stays 0 and lists the keys.
ran glimra_unknown_flag 2 "--bogus" "$glimra" --bogus
ran glimra_bad_value 2 "--frames" "$glimra" --headless --frames many
ran glimra_help 0 "X or Up throttle, C or Down brake" "$glimra" --help
# A device safe area is four whole pixel counts, left, bottom, right and top.
for insets in "100,0,0" "100,0,0,0,0" "-1,0,0,0" "1.5,0,0,0" "a,b,c,d" ""; do
  ran "glimra_safe_area_${insets//[^0-9a-z]/_}" 2 "--device-safe-area" "$glimra" --headless --frames 1 \
    --device-safe-area "$insets"
done
grep -qF "Space whip, N nitro" "$work/glimra_help.out" || fail "glimra --help lacks the whip and nitro keys"
ran server_unknown_flag 2 "--bogus" "$server" --bogus
ran userdata_no_command 2 "" "$userdata"
ran userdata_chest_without_kind 2 "chest gain needs KIND" "$userdata" chest "$work/unused" gain
ran catalogue_no_command 2 "Usage:" "$catalogue"
grep -qF -- "--check" "$work/catalogue_no_command.out" || fail "glimra-catalogue's usage lacks --check"
ran catalogue_missing_chest 1 "no chest kind nothing" "$catalogue" --content-dir "$data" open-chest nothing --zone 1 --seed 1

# Folders: a folder only read is never made; a plain file where a folder belongs fails with 1.
ran userdata_dump_missing 1 "the data folder '$work/no/x' does not exist" "$userdata" dump "$work/no/x"
[ ! -e "$work/no" ] || fail "glimra-userdata dump made the folder it was asked to read"
ran userdata_show_missing 1 "does not exist" "$userdata" wallet "$work/no/x" show
[ ! -e "$work/no" ] || fail "glimra-userdata wallet show made the folder it was asked to read"
ran userdata_dump_file 1 "the data folder '$work/a-file' is not a folder" "$userdata" dump "$work/a-file"
ran userdata_init_file 1 "the data folder '$work/a-file' is not a folder" "$userdata" init "$work/a-file"
ran userdata_init_under_file 1 "the data folder '$work/a-file/d' cannot be made" "$userdata" init "$work/a-file/d"
[ "$(cat "$work/a-file")" = "the player's notes" ] || fail "a file given as a data folder was changed"
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$work/read-only" && chmod 0555 "$work/read-only"
  ran userdata_init_read_only 1 "is not writable" "$userdata" init "$work/read-only"
  chmod 0755 "$work/read-only"
fi
ran userdata_init 0 "" "$userdata" init "$work/made"
ran userdata_dump 0 "Settings+Data" "$userdata" dump "$work/made"
ran highscore_file 1 "the data folder '$work/a-file' is not a folder" \
  "$highscore" submit --data-dir "$work/a-file" --backend http://127.0.0.1:1/ --player p --level forest_loop \
  --replay "$work/a-file"

# The sign-in key: one rule and one line naming every place it is looked for.
(
  unset GLIMRA_SIGNIN_KEY
  ran highscore_no_key 2 "no sign-in key (--signin-key-file, \$GLIMRA_SIGNIN_KEY or $work/made/signin.key)" \
    "$highscore" submit --data-dir "$work/made" --backend http://127.0.0.1:1/ --player p --level forest_loop \
    --replay "$(dirname "$0")/../fixtures/level/ghost.replay"
)

# A sign-in key file the game cannot use refuses its start, naming the file.
ran glimra_unusable_key 2 "$work/a-file" "$glimra" --headless --frames 1 --data-dir "$work/game" \
  --signin-key-file "$work/a-file"
ran glimra_missing_key 2 "$work/no-key" "$glimra" --headless --frames 1 --data-dir "$work/game" \
  --signin-key-file "$work/no-key"

# A log that cannot be written fails the run.
ran audio_log_unwritable 1 "cannot write the audio log '$work/a-file/audio.jsonl'" \
  "$glimra" --headless --frames 1 --data-dir "$work/game" --audio-log "$work/a-file/audio.jsonl"

# A developer race on an id no built-in level has lists the built-in ones.
ran dev_race_unknown 1 "Developer race 'no_such_level': no built-in level has this id (built-in: " \
  "$glimra" --headless --data-dir "$work/game" --content-dir "$data" --dev-race no_such_level
grep -qF "forest_loop" "$work/dev_race_unknown.out" || fail "dev_race_unknown: the built-in ids are not listed"

# A race whose save folder refuses writes ends as failed, saying so (root is run as nobody, whom
# the permission bits stop).
ro="$work/ro"
"$glimra" --headless --frames 180 --input "$(dirname "$0")/../fixtures/startup/accept_terms.txt" --data-dir "$ro/D" \
  --content-dir "$data" >"$work/ro_first.out" 2>&1 ||
  fail "a first run to make the save folder: $(tail -3 "$work/ro_first.out")"
other=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  chown -R 65534:65534 "$ro"
  other=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$ro" XDG_CACHE_HOME="$ro/xdg-cache")
fi
if [ "$(id -u)" -ne 0 ] || [ "${#other[@]}" -gt 0 ]; then
  chmod 0555 "$ro/D/not-logged-in/Data"
  ran read_only_saves 1 "Developer race: the player's files could not be saved" \
    "${other[@]}" "$glimra" --headless --data-dir "$ro/D" --content-dir "$data" --dev-race forest_first_tracks \
    --input hold --ghosts 0
  grep -qE "^place 1 of 1 time" "$work/read_only_saves.out" || fail "read_only_saves: the race did not finish"
  chmod 0755 "$ro/D/not-logged-in/Data"
fi

# Nothing ends a headless run without --frames: it says so, once, and a signal ends it.
"$glimra" --headless --data-dir "$work/game" --content-dir "$data" >"$work/endless.out" 2>&1 &
endless=$!
for _ in $(seq 600); do
  grep -q "runs until stopped" "$work/endless.out" && break
  kill -0 "$endless" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$endless" 2>/dev/null || true
wait "$endless" || true
[ "$(grep -c "runs until stopped" "$work/endless.out")" -eq 1 ] ||
  fail "headless without an end: not said once: $(head -c 2000 "$work/endless.out")"
echo "ok: headless_until_stopped"

# One serving server a database: the second is refused with 2 and a line naming the file.
start_server "$server" "$work/server.sqlite"
ran second_server 2 "the database $work/server.sqlite is already served by another glimra-server" \
  "$server" --port 0 --db "$work/server.sqlite"
kill -0 "$server_pid" 2>/dev/null || fail "the first server ended"

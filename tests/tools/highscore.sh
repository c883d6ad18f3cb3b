#!/usr/bin/env bash
# glimra-highscore against a live glimra-server: a run goes up and its files move to the cache
# folder, a second player's slower run ranks below it, a page centred on a time, and a refused
# time leaves the score in the save folder with exit 1.
#   highscore.sh GLIMRA_HIGHSCORE GLIMRA_SERVER MAKE_RUN SOURCE_DIR WORKDIR
set -euo pipefail
tool=$1 server=$2 make_run=$3 source=$4 work=$5
source "$source/tests/cli/common.sh"
fresh "$work"
GLIMRA_SIGNIN_KEY="highscore-test-key-$RANDOM-$RANDOM-0123456789abcdef"
export GLIMRA_SIGNIN_KEY
start_server "$server" "$work/server.db"
# Runs that cover the fjord from its start gate to its finish line (x 1995), within the sled's
# top speed.
"$make_run" "$work/fast.replay" 40.5 1995
"$make_run" "$work/slow.replay" 41 1995

# run NAME EXPECTED_RC ARGS...: the output in $work/NAME.out.
run() {
  local name=$1 expected=$2
  shift 2
  set +e
  "$tool" "$@" >"$work/$name.out" 2>"$work/$name.err"
  local rc=$?
  set -e
  [ "$rc" -eq "$expected" ] || fail "$name: exit $rc, expected $expected: $(cat "$work/$name.out" "$work/$name.err")"
}
# unsynced DIR, cached DIR: score files in the save folder, and in the game's temporary folder;
# cached runs go to the tool's cache folder, DIR/cache.
unsynced() { find "$1" -path "$1/ZarnothTemp" -prune -o -path '*/Highscores/*.glmx' -print | wc -l; }
cached() { find "$1/ZarnothTemp" -path '*/Highscores/*.glmx' 2>/dev/null | wc -l; }

level="norway_fjord"
run first 0 submit --data-dir "$work/p1" --backend "$server_url" --player gp-one --level "$level" --replay "$work/fast.replay"
[ "$(cat "$work/first.out")" = "uploaded career-$level 40.5 best 40.5" ] || fail "first: $(cat "$work/first.out")"
[ "$(unsynced "$work/p1")" -eq 0 ] || fail "first: an unsynced score is left"
[ "$(cached "$work/p1")" -eq 1 ] || fail "first: no cached score"
[ -n "$(find "$work/p1/cache" -path '*/Replays/*.replay')" ] || fail "first: the replay was not moved to the cache"
echo "ok: upload"

run second 0 submit --data-dir "$work/p2" --backend "$server_url" --player gp-two --level "$level" --replay "$work/slow.replay"
[ "$(cat "$work/second.out")" = "uploaded career-$level 41 best 41" ] || fail "second: $(cat "$work/second.out")"
echo "ok: second player"

run board 0 board --backend "$server_url" "career-$level"
printf '1\t40.5\tgp-one\t\n2\t41\tgp-two\t\n' >"$work/board.expected"
diff "$work/board.expected" "$work/board.out" >/dev/null || fail "board: $(cat -A "$work/board.out")"
run around 0 board --backend "$server_url" "career-$level" --around 41
[ "$(wc -l <"$work/around.out")" -eq 2 ] || fail "around: $(cat "$work/around.out")"
run empty 0 board --backend "$server_url" "career-nobody_here"
[ ! -s "$work/empty.out" ] || fail "empty board: $(cat "$work/empty.out")"
echo "ok: board"

run refused 1 submit --data-dir "$work/p3" --backend "$server_url" --player gp-three --level "$level" --replay "$work/fast.replay" --time 950
grep -q '^refused WRONG_PARAMETERS: ' "$work/refused.out" || fail "refused: $(cat "$work/refused.out")"
[ "$(unsynced "$work/p3")" -eq 1 ] || fail "refused: the unsynced score is gone"
[ -n "$(find "$work/p3" -path "$work/p3/ZarnothTemp" -prune -o -path "$work/p3/cache" -prune -o -path '*/Replays/*.replay' -print)" ] ||
  fail "refused: the replay is gone"
echo "ok: refused"

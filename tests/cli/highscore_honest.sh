#!/usr/bin/env bash
# Honest scores through glimra-highscore and a live glimra-server: a made-up run of 0.1 s on the
# fjord is refused and stays off its board; a run the game raced there is kept.
#   highscore_honest.sh GLIMRA GLIMRA_HIGHSCORE GLIMRA_SERVER MAKE_RUN SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 tool=$2 server=$3 make_run=$4 source=$5 work=$6
source "$source/tests/cli/common.sh"
fresh "$work"
GLIMRA_SIGNIN_KEY="honest-test-key-$RANDOM-$RANDOM-0123456789abcdef"
export GLIMRA_SIGNIN_KEY
start_server "$server" "$work/server.db"
backend="${server_url%/}"

"$make_run" "$work/r" 0.1
run_exits forged 1 "$tool" submit --data-dir "$work/D" --backend "$backend" --player p1 --level norway_fjord --replay "$work/r"
grep -q "^refused WRONG_PARAMETERS: .*start gate\|^refused WRONG_PARAMETERS: .*finish line" "$work/forged.out" ||
  fail "forged: $(cat "$work/forged.out")"
run_exits board 0 "$tool" board career-norway_fjord --backend "$backend"
! grep -q $'\t0.1\t' "$work/board.out" || fail "the forged run is on the board: $(cat "$work/board.out")"
echo "ok: a run that does not cover the level is refused"

run_exits race 0 "$glimra" --headless --dev-race norway_fjord --input hold --save-replay "$work/h" --data-dir "$work/G"
run_exits real 0 "$tool" submit --data-dir "$work/D2" --backend "$backend" --player p2 --level norway_fjord --replay "$work/h"
grep -Eq '^uploaded career-norway_fjord ([0-9.]+) best \1$' "$work/real.out" || fail "real: $(cat "$work/real.out")"
time=$(sed -E 's/^uploaded career-norway_fjord ([0-9.]+) best .*/\1/' "$work/real.out")
run_exits board2 0 "$tool" board career-norway_fjord --backend "$backend"
grep -q "^1"$'\t'"$time"$'\t'"p2" "$work/board2.out" || fail "the raced run is not first: $(cat "$work/board2.out")"
echo "ok: a raced run is kept ($time)"

#!/usr/bin/env bash
# The career end-of-race screen through the game's own wiring (--dev-mode career), one check a
# call:
#   kill   a race won alone: the screen's state line, then a kill (exit 137); the wallet holds
#          what the race paid, no more and no less, after the kill and after a later start
#   glimra_endrace.sh CHECK GLIMRA USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 userdata=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

soft() { "$userdata" wallet "$1" show 2>/dev/null | sed -n 's/^soft \([0-9-]*\) .*/\1/p'; }

case "$check" in
kill)
  data="$work/D"
  mkdir -p "$data"
  printf '%s' '{"career_number_of_players":"1","ads_rewarded_ads_popup_activated":"false"}' >"$data/remote-config.json"
  set +e
  "$glimra" --headless --content-dir "$content" --data-dir "$data" --dev-mode career 1 1 \
    --input "$fixtures/career_kill.txt" >"$work/kill.out" 2>"$work/kill.err"
  rc=$?
  set -e
  [ "$rc" -eq 137 ] || fail "kill: exit $rc, not 137: $(cat "$work/kill.out") $(tail -5 "$work/kill.err")"
  grep -Eq '^endrace career place 0 won 1 shown podium,result(,rewards)? bar [01]$' "$work/kill.out" ||
    fail "kill: no end screen line for a first place: $(cat "$work/kill.out")"
  paid=$(sed -n 's/^reward soft \([0-9]*\).*/\1/p' "$work/kill.out")
  [ -n "$paid" ] || fail "kill: no reward line: $(cat "$work/kill.out")"
  after=$(soft "$data")
  # A new player's wallet starts at 100 soft.
  [ "$after" -eq $((100 + paid)) ] || fail "kill: soft $after after the kill, expected $((100 + paid))"
  "$glimra" --headless --content-dir "$content" --data-dir "$data" --frames 60 >"$work/again.out" 2>"$work/again.err" ||
    fail "kill: the next start failed: $(tail -5 "$work/again.err")"
  [ "$(soft "$data")" -eq "$after" ] || fail "kill: soft $(soft "$data") after the next start, expected $after"
  echo "ok: kill (paid $paid)"
  ;;
*)
  fail "unknown check $check"
  ;;
esac

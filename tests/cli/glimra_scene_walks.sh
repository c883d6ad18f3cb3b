#!/usr/bin/env bash
# No frame walks the whole scene once a screen stands: --verbose prints "scene walks per frame N"
# once a second (the most of any frame in that second). Once the start's loading is over (the
# first second with none) every later second says 0, through a developer race on norway_fjord to
# its end screen and through a returning player's main menu.
#   glimra_scene_walks.sh GLIMRA CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 content=$2 work=$3
source "$(dirname "$0")/common.sh"
fresh "$work"

# settled NAME MIN: every count from the first 0 on is 0, and at least MIN of them.
settled() {
  local counts
  counts=$(sed -n 's/^\[Debug\] scene walks per frame \([0-9]*\)$/\1/p' "$work/$1.err")
  [ -n "$counts" ] || fail "$1: no scene walk lines: $(tail -3 "$work/$1.err")"
  local after
  after=$(printf '%s\n' "$counts" | sed -n '/^0$/,$p')
  [ -n "$after" ] || fail "$1: no second without a scene walk: $(printf '%s ' $counts)"
  printf '%s\n' "$after" | grep -qvx 0 && fail "$1: scene walks after the start: $(printf '%s ' $counts)"
  [ "$(printf '%s\n' "$after" | wc -l)" -ge "$2" ] || fail "$1: only $(printf '%s\n' "$after" | wc -l) settled seconds"
  echo "ok: $1, $(printf '%s\n' "$after" | wc -l) seconds without a scene walk"
}

"$glimra" --headless --content-dir "$content" --data-dir "$work/race" --dev-race norway_fjord --input hold --verbose \
  >"$work/race.out" 2>"$work/race.err" || fail "the race exited $?: $(tail -3 "$work/race.err")"
head -n1 "$work/race.out" | grep -q '^place ' || fail "the race did not finish: $(cat "$work/race.out")"
settled race 60

M="$work/menu"
"$glimra" --headless --content-dir "$content" --data-dir "$M" --input "$(dirname "$0")/../fixtures/startup/accept_terms.txt" \
  --frames 120 >"$work/first.out" 2>"$work/first.err" || fail "the first launch exited $?"
"$glimra" --headless --content-dir "$content" --data-dir "$M" --frames 600 --verbose >"$work/menu.out" 2>"$work/menu.err" ||
  fail "the main menu exited $?: $(tail -3 "$work/menu.err")"
jq -r 'select(.event=="startup").params.action' "$M/analytics.jsonl" | tail -n1 | grep -qx main_menu_opened ||
  fail "the main menu did not open"
settled menu 5

#!/usr/bin/env bash
# --dev-race as a developer meets it: full throttle on forest_first_tracks prints the end screen
# (the place among the rider and the level's ghosts, a row each) and exits 0, the same bytes and
# the same saved run twice; a cache name that climbs out stays one file inside the replay cache
# ($XDG_CACHE_HOME/glimra when that is set, else DATA_DIR/cache with --data-dir) and races back
# as a ghost from the folder --cache-dir names, whatever $XDG_CACHE_HOME says; a script that
# brakes never finishes (exit 1);
# bad scripts are refused naming their line; --frames stops early with exit 0.
#   glimra_dev_race.sh GLIMRA CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 content=$2 work=$3
source "$(dirname "$0")/common.sh"
fresh "$work"

race() {
  local name=$1
  shift
  set +e
  "$glimra" --headless --content-dir "$content" --data-dir "$work/$name-data" --dev-race "$@" \
    >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  set -e
}

race hold1 forest_first_tracks --input hold --save-replay "$work/hold1.replay"
[ "$rc" -eq 0 ] || fail "hold: exit $rc: $(tail -3 "$work/hold1.err")"
head -n1 "$work/hold1.out" | grep -qE '^place [0-9]+ of [0-9]+ time [0-9]+\.[0-9]{3}$' || fail "hold: $(cat "$work/hold1.out")"
n=$(head -n1 "$work/hold1.out" | awk '{print $4}')
[ "$n" -eq 7 ] || fail "hold: the rider and six ghosts expected: $(cat "$work/hold1.out")"
[ "$(($(wc -l <"$work/hold1.out") - 1))" -eq "$n" ] || fail "hold: $n racers but other rows: $(cat "$work/hold1.out")"
tail -n +2 "$work/hold1.out" | grep -qvP '^[0-9]+\t(player|ghost)\t[^\t]+\t[0-9]+\.[0-9]{3}$' &&
  fail "hold: a bad row: $(cat "$work/hold1.out")"
[ "$(grep -cP '\tplayer\t' "$work/hold1.out")" -eq 1 ] || fail "hold: not one player row"
place=$(head -n1 "$work/hold1.out" | awk '{print $2}')
grep -qP "^$place\tplayer\t" "$work/hold1.out" || fail "hold: the place is not the player's row"
[ -s "$work/hold1.replay" ] || fail "hold: no saved run"
race hold2 forest_first_tracks --input hold --save-replay "$work/hold2.replay"
cmp -s "$work/hold1.out" "$work/hold2.out" || fail "two races differ: $(cat "$work/hold1.out") / $(cat "$work/hold2.out")"
cmp -s "$work/hold1.replay" "$work/hold2.replay" || fail "two saved runs differ"
echo "ok: hold finishes, the same twice: $(head -n1 "$work/hold1.out")"

race none forest_first_tracks --input hold --ghosts 0
grep -qx "place 1 of 1 time $(head -n1 "$work/hold1.out" | awk '{print $6}')" "$work/none.out" ||
  fail "--ghosts 0: $(cat "$work/none.out")"
echo "ok: --ghosts 0 races alone in the same time"

cache="$work/cache-data"
cachehome="$work/C"
race cache forest_first_tracks --input hold --ghosts 0 --cache-replay ../x
[ "$rc" -eq 0 ] || fail "--cache-replay: exit $rc: $(tail -3 "$work/cache.err")"
found=$(find "$work" -name '*.replay' ! -name 'hold?.replay')
[ "$(echo "$found" | grep -c .)" -eq 1 ] || fail "--cache-replay ../x: files $found"
case "$found" in "$cache"/cache/*/Replays/*.replay) ;; *) fail "--cache-replay ../x wrote $found, not inside $cache/cache" ;; esac
XDG_CACHE_HOME="$cachehome" race xdg forest_first_tracks --input hold --ghosts 0 --cache-replay y
[ "$rc" -eq 0 ] || fail "XDG_CACHE_HOME: exit $rc: $(tail -3 "$work/xdg.err")"
found=$(find "$work" -name '*.replay' ! -name 'hold?.replay' ! -path "$cache/*")
case "$found" in "$cachehome"/glimra/*/Replays/*.replay) ;; *) fail "with XDG_CACHE_HOME the run went to $found" ;; esac
XDG_CACHE_HOME="$cachehome" "$glimra" --headless --content-dir "$content" --data-dir "$work/other-data" \
  --cache-dir "$cache/cache" --dev-race forest_first_tracks --input hold --ghosts 0 --cache-ghost ../x \
  >"$work/ghost.out" 2>"$work/ghost.err" || fail "--cache-ghost: $(tail -3 "$work/ghost.err")"
grep -qx "place 1 of 2 time $(awk 'NR==1{print $6}' "$work/none.out")" "$work/ghost.out" || fail "--cache-ghost: $(cat "$work/ghost.out")"
grep -qP '^[12]\tghost\t' "$work/ghost.out" || fail "--cache-ghost: no ghost row: $(cat "$work/ghost.out")"
echo "ok: a climbing cache name stays in the cache (XDG_CACHE_HOME's when set), and races back as a ghost"

printf '# throttle, then brake\n0 key down Up\n2 key up Up\n2 key down Down\n' >"$work/brake.txt"
race brake forest_first_tracks --ghosts 0 --input "$work/brake.txt"
[ "$rc" -eq 1 ] || fail "brake: exit $rc, expected 1"
grep -qE '^not-finished forest_first_tracks distance [0-9.]+$' "$work/brake.out" || fail "brake: $(cat "$work/brake.out")"
echo "ok: braking never finishes: $(cat "$work/brake.out")"

while IFS='|' read -r script expected; do
  printf "$script" >"$work/bad.txt"
  race bad forest_first_tracks --input "$work/bad.txt"
  [ "$rc" -eq 1 ] || fail "bad script '$script': exit $rc, expected 1"
  grep -qF "$expected" "$work/bad.err" || fail "bad script '$script': $(cat "$work/bad.err")"
  [ ! -s "$work/bad.out" ] || fail "bad script '$script' printed a result"
done <<'CASES'
0 key down Up\n1 key sideways Up\n|line 2: expected "T key down|up NAME"
0 key down NoSuchKey\n|line 1: unknown key "NoSuchKey"
0 touch 1 down 1281 10\n|line 1: expected "T touch ID down|move|up X Y" within 1280x720
0 pad axis leftx 2\n|line 1: expected "T pad button|axis NAME V" with V in -1..1
2 key down Up\n1 key up Up\n|line 2: time goes back
0 mouse down\n|line 1: unknown input "mouse"
CASES
echo "ok: bad scripts are refused naming the line"

race frames forest_first_tracks --input hold --frames 30
[ "$rc" -eq 0 ] || fail "--frames: exit $rc"
[ ! -s "$work/frames.out" ] || fail "--frames printed an end screen: $(cat "$work/frames.out")"
race unknown no_such_level --input hold
[ "$rc" -eq 1 ] || fail "unknown level: exit $rc, expected 1"
grep -qF "Developer race 'no_such_level'" "$work/unknown.err" || fail "unknown level: $(cat "$work/unknown.err")"
echo "ok: --frames stops early; a level that will not load ends the race"

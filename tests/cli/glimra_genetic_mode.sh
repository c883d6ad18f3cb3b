#!/usr/bin/env bash
# The genetic training (--start-location 3) as a developer meets it: from an ordinary start, eight
# network riders race a generated track under the generation's number; the run scores them and
# logs the pool's best and worst, the next generation starts, and the pool file holds the
# genomes, each of 183 values.
#   glimra_genetic_mode.sh GLIMRA GLIMRA_GENOME CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 genome=$2 content=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"
here="$(cd "$(dirname "$0")/../.." && pwd)"
data="$work/data"

run_exits train 0 "$glimra" --headless --content-dir "$content" --data-dir "$data" --start-location 3 \
  --input "$here/tests/fixtures/startup/accept_terms_print_hud.txt" --frames 12000
log="$work/train.err"
grep -q 'Starting Generation 1$' "$log" || fail "no first generation: $(tail -5 "$log")"
# The watching HUD's tournament panel names the generation running.
grep -qxF 'hud spectator network Generation: 1' "$work/train.out" || fail "the HUD: $(cat "$work/train.out")"
grep -q 'Starting Generation 2$' "$log" || fail "no second generation: $(tail -5 "$log")"
# The first generation's lines: eight riders, then the three best and the three worst.
first=$(sed -n '/Starting Generation 1$/,/Starting Generation 2$/p' "$log")
[ "$(grep -c ') Fitness: ' <<<"$first")" -eq 14 ] || fail "fitness lines: $first"
for i in 0 1 2 3 4 5 6 7; do
  grep -qE "(^|[ >])$i\) Fitness: -?[0-9.e+-]+$" <<<"$first" || fail "rider $i: $first"
done
after() { sed -n "/$1\$/,\$p" <<<"$first" | sed -n '2,4p'; }
[ "$(after 'Best:' | grep -c ') Fitness: ')" -eq 3 ] || fail "Best: $first"
[ "$(after 'Worst:' | grep -c ') Fitness: ')" -eq 3 ] || fail "Worst: $first"
echo "ok: one generation scored, the next started"

run_exits pool 0 "$genome" pool "$data/Developer/genomes.dat"
count=$(sed -n 's/^pool \([0-9]*\)$/\1/p' "$work/pool.out")
[ -n "$count" ] && [ "$count" -ge 8 ] || fail "pool: $(head -3 "$work/pool.out")"
[ "$(grep -c '^genome [0-9]* length 183$' "$work/pool.out")" -eq "$count" ] || fail "lengths: $(cat "$work/pool.out")"
echo "ok: the pool file holds $count genomes of 183 values"

run_exits missing 1 "$genome" pool "$work/none.dat"
printf '\x05\x00\x00\x00\x02\x00\x00\x00' >"$work/short.dat"
run_exits short 1 "$genome" pool "$work/short.dat"
grep -q 'ends inside' "$work/short.err" || fail "short pool: $(cat "$work/short.err")"
echo "ok: a missing or cut pool file is refused"

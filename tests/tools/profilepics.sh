#!/usr/bin/env bash
# glimra-profilepics draws a seated rider on a pastel ground in each picture, the same picture for
# the same number every run, and the game ships all 99.
#   profilepics.sh GLIMRA_PROFILEPICS PNG_COUNT DATA_DIR WORKDIR
set -euo pipefail
tool=$1 count=$2 data=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
"$tool" "$data" "$work/a" --count 3 --size 64 >/dev/null 2>"$work/a.err" || fail "$(tail -3 "$work/a.err")"
"$tool" "$data" "$work/b" --count 3 --size 64 >/dev/null 2>"$work/b.err" || fail "$(tail -3 "$work/b.err")"
for n in 1 2 3; do
  cmp -s "$work/a/male$n.png" "$work/b/male$n.png" || fail "picture $n differs between two runs"
  ground=$("$count" "$work/a/male$n.png" 140 255 140 255 140 255)
  dark=$("$count" "$work/a/male$n.png" 0 90 0 90 0 90)
  [ "$ground" -gt 400 ] && [ "$dark" -gt 30 ] || fail "picture $n: $ground ground and $dark dark pixels of 4096"
done
cmp -s "$work/a/male1.png" "$work/a/male2.png" && fail "pictures 1 and 2 are the same"
for n in $(seq 1 99); do [ -s "$data/Bundles/ProfilePictures/male$n.png" ] || fail "male$n.png is not shipped"; done
echo "ok: a rider in each picture, the same every run; 99 shipped"

#!/usr/bin/env bash
# The debug displays scene as a developer meets it: with --debug-lines the normals show as blue
# rays to the right, the texture coordinates as red and green rays up, and the two control points
# that share a sample as a packed-snow marker under a magenta one; without it none of them.
#   glimra_dev_debug_lines.sh GLIMRA PNG_PIXEL SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 pixel=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$source/data")

run lines --data-dir "$work/D1" --dev-menu DevDebugDisplays --debug-lines --frames 240 --screenshot "$work/lines.png"
run plain --data-dir "$work/D2" --dev-menu DevDebugDisplays --frames 240 --screenshot "$work/plain.png"
png_ok "$work/lines.png" || fail "no picture: $(tail -5 "$work/lines.err")"
png_ok "$work/plain.png" || fail "no picture: $(tail -5 "$work/plain.err")"

# The scene's camera: 144 pixels a unit, its centre at the picture's. A one-pixel line may fall
# on either side of a pixel edge: five pixels across it are looked at.
# seen PICTURE NAME X Y ACROSS R G B: some pixel from (X, Y) stepping along ACROSS (x or y) has
# that colour, give or take 8.
seen() {
  local picture=$1 x=$3 y=$4 across=$5 want=("$6" "$7" "$8") d px py got ok i
  for d in -2 -1 0 1 2; do
    px=$x py=$y
    [ "$across" = x ] && px=$((x + d)) || py=$((y + d))
    read -r -a got < <("$pixel" "$picture" "$px" "$py")
    ok=1
    for i in 0 1 2; do
      [ $((got[i] - want[i])) -le 8 ] && [ $((want[i] - got[i])) -le 8 ] || ok=0
    done
    [ "$ok" = 1 ] && return 0
  done
  return 1
}

checks=(
  # name x y across r g b
  "normal 388 144 y 0 0 255"
  "u 856 504 x 255 0 0"
  "v 928 504 x 0 255 0"
  "packed 352 583 x 141 80 0"
  "duplicate 352 439 x 255 0 255"
)
for check in "${checks[@]}"; do
  read -r name x y across r g b <<<"$check"
  seen "$work/lines.png" "$name" "$x" "$y" "$across" "$r" "$g" "$b" ||
    fail "$name: no ($r, $g, $b) near ($x, $y): $("$pixel" "$work/lines.png" "$x" "$y")"
  seen "$work/plain.png" "$name" "$x" "$y" "$across" "$r" "$g" "$b" &&
    fail "$name: drawn without --debug-lines"
done
echo "ok: the normal, texture-coordinate and duplicate-point rays drawn only with --debug-lines"

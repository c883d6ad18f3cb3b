#!/usr/bin/env bash
# Without an OpenGL context the game says so in one error line naming what it tried, and exits
# non-zero: headless with no EGL driver to be found, and a window on SDL's dummy video driver.
#   glimra_no_gl.sh GLIMRA WORKDIR
set -uo pipefail
glimra=$1 work=$2
rm -rf "$work" && mkdir -p "$work/data"
check() {
  local what=$1 expect=$2 log=$3 rc=$4
  if [ "$rc" -eq 0 ]; then echo "$what: exited 0 without a context"; cat "$log"; exit 1; fi
  local errors
  errors=$(grep -c '^\[Error\]' "$log")
  if [ "$errors" -ne 1 ]; then echo "$what: $errors error lines, not one"; cat "$log"; exit 1; fi
  if ! grep -q "^\[Error\] No OpenGL 3.3 .*$expect" "$log"; then echo "$what: the line does not name $expect"; cat "$log"; exit 1; fi
}
__EGL_VENDOR_LIBRARY_FILENAMES="$work/none.json" timeout 60 "$glimra" --headless --frames 2 --data-dir "$work/data" >"$work/headless.log" 2>&1
check headless "EGL" "$work/headless.log" $?
SDL_VIDEODRIVER=dummy timeout 60 "$glimra" --frames 2 --data-dir "$work/data" >"$work/window.log" 2>&1
check window "SDL dummy" "$work/window.log" $?
echo "ok: no context, one line, non-zero exit"

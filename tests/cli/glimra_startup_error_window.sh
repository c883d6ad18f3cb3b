#!/usr/bin/env bash
# A failed start in a window (a virtual X server): without "Mods Description.csv" the error popup
# stands over the loading screen (its dark panel, Retry and Quit), Quit ends the run with exit 1,
# and headless the same start still exits 1 at once; without the nations table its error popup
# (OK, which loads the table again) stands there instead.
#   glimra_startup_error_window.sh GLIMRA PNG_COUNT CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
source "$(dirname "$0")/../shared/xvfb.sh"
glimra=$1 count=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
window() { in_xvfb 1600x900x24 "$glimra" "$@"; }
A="$fixtures/accept_terms.txt"

# The popups' panel colour (dark blue) over the middle of the picture, and a yes button's green.
panel() { "$count" "$1" 10 45 20 55 40 80 300 170 680 380; }
green() { "$count" "$1" 40 140 150 230 20 110 "$2" 470 220 70; }

C="$work/no-mods"
cp -r "$content" "$C" && rm "$C/Mods Description.csv"
rc=0
window --content-dir "$C" --data-dir "$work/shown" --input "$A" --frames 300 --screenshot "$work/shown.png" \
  >"$work/shown.out" 2>"$work/shown.err" || rc=$?
[ "$rc" = 1 ] || fail "a failed start in a window exited $rc: $(tail -3 "$work/shown.err")"
png_ok "$work/shown.png" || fail "no picture of the failed start: $(tail -3 "$work/shown.err")"
grep -q "Failed to initialize game: .*Mods Description.csv" "$work/shown.err" || fail "no failure line"
p=$(panel "$work/shown.png")
[ "$p" -gt 100000 ] || fail "no error popup over the loading screen: $p panel pixels"
retry=$(green "$work/shown.png" 395)
[ "$retry" -gt 8000 ] || fail "no Retry button: $retry green pixels"
echo "ok: the error popup stands over the loading screen ($p panel pixels, $retry of Retry)"

rc=0
window --content-dir "$C" --data-dir "$work/quit" --input "$fixtures/quit_failed_start.txt" --frames 3600 \
  >"$work/quit.out" 2>"$work/quit.err" || rc=$?
[ "$rc" = 1 ] || fail "Quit on the error popup exited $rc: $(tail -3 "$work/quit.err")"
if grep -q "(skipped)" "$work/quit.err"; then fail "a click was skipped: $(grep "(skipped)" "$work/quit.err")"; fi
echo "ok: Quit exits 1"

rc=0
"$glimra" --headless --content-dir "$C" --data-dir "$work/headless" --input "$A" --frames 3600 \
  >"$work/headless.out" 2>"$work/headless.err" || rc=$?
[ "$rc" = 1 ] || fail "headless, the failed start exited $rc"
echo "ok: headless exits 1"

N="$work/no-nations"
cp -r "$content" "$N" && rm "$N/Nations.csv"
window --content-dir "$N" --data-dir "$work/nations" --input "$A" --frames 300 --screenshot "$work/nations.png" \
  >"$work/nations.out" 2>"$work/nations.err" || fail "the nations failure exited $?: $(tail -3 "$work/nations.err")"
p=$(panel "$work/nations.png")
ok=$(green "$work/nations.png" 530)
[ "$p" -gt 100000 ] && [ "$ok" -gt 8000 ] || fail "no nations error popup: $p panel pixels, $ok of OK"
echo "ok: the nations error popup stands over the loading screen ($p panel pixels, $ok of OK)"

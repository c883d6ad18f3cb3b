#!/usr/bin/env bash
# The career's track challenges in the race and on the pause popup (--dev-mode career 1 1): a
# fresh player's pause rows are new; a ride that completes both turns their race toasts green with
# the first and second completion sounds and saves them; the next race's pause rows show them
# saved (their progress bars taken away).
#   glimra_pause_challenge_rows.sh GLIMRA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 content=$2 fixtures=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
mkdir -p "$D"

# race NAME INPUT [ARGS...]: track 1 of zone 1; stdout in NAME.out.
game=("$glimra" --headless --content-dir "$content" --data-dir "$D" --dev-mode career 1 1)
race() { run "$1" --input "$2" "${@:3}"; }
rows() { grep '^row ' "$work/$1.out" || true; }

race fresh "$fixtures/menus/career_pause_rows.txt"
[ "$(rows fresh)" = "row 1_1_1 new neutral
row 1_1_2 new neutral" ] || fail "a fresh player's rows: $(rows fresh) ($(grep -c . "$work/fresh.out") lines)"
echo "ok: a fresh player's pause rows are new"

race won "$fixtures/challenges/AvoidCrash.txt" --print-challenges --audio-log "$work/won.audio"
grep -qx "saved 1_1_1 1_1_2" "$work/won.out" || fail "the ride saved other challenges: $(grep '^saved' "$work/won.out")"
for n in 1 2; do
  [ "$(grep -c "\"sound\":\"UI_challenge_complete$n\"" "$work/won.audio")" = 1 ] ||
    fail "UI_challenge_complete$n not played once: $(grep -o '"sound":"UI_challenge[^"]*"' "$work/won.audio" | tr '\n' ' ')"
done
echo "ok: both race toasts turn green with the first and second completion sounds"

race again "$fixtures/menus/career_pause_rows.txt"
[ "$(rows again)" = "row 1_1_1 saved neutral
row 1_1_2 saved neutral" ] || fail "the rows after the won ride: $(rows again)"
echo "ok: the next race's pause rows show both saved"

#!/usr/bin/env bash
# The rider's garage as the developer start opens it (Init, then entered by the rider button): the
# helmet category lists its one brand group, the Aurvik helmet tried on is offered alone in soft
# and hard currency, bought with soft currency, and then nothing is offered; the saved rider
# wears it and the wallet paid for it.
#   glimra_garage_menu.sh GLIMRA GLIMRA_USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
game=("$glimra" --headless --content-dir "$content")
run terms --data-dir "$D" --input "$fixtures/startup/accept_terms.txt" --frames 300
"$userdata" wallet "$D" earn soft 4900 >/dev/null || fail "glimra-userdata wallet earn soft"

run garage --data-dir "$D" --dev-menu GarageMenu --input "$fixtures/garage/garage_menu.txt"
has garage "riderinv category Helmet groups 1"
has garage "offer items aurvik_helmet_alt_decal soft 600 hard 25 buttons softhard"
has garage "offer items none soft 0 hard 0 buttons none"
"$userdata" wallet "$D" show >"$work/wallet.out"
grep -q "^soft 4400 " "$work/wallet.out" || fail "wallet after the helmet: $(cat "$work/wallet.out")"
file=$(find "$D" -name '*-Equipment+Data.glmx' | head -n1)
helmet=$(sed '1s/^\xEF\xBB\xBF//' "$file" | jq -r '.savedValue' | jq -r '.rider.riderGearDecal.Helmet')
[ "$helmet" = aurvik_helmet_alt_decal ] || fail "the saved rider's helmet: $helmet"
echo "ok: the tried-on helmet is offered alone, bought, and worn by the saved rider"

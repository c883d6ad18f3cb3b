#!/usr/bin/env bash
# The mod tutorials driven as a new player meets them, every press on the tutorial layer's copies.
# From the main menu, after the garage tutorial and with the onboarding chest in a slot: the chest
# presented, the chest slots reached by the top bar, the countdown started, the chest opened with
# the gold the tutorial hands out, the unboxing closed and the garage reached; the gold ends as it
# began and the chest is gone. Then in the sled garage for a player with one roll cage card: the
# roll cage fitted and the free chest's cards held.
#   glimra_mod_onboarding.sh GLIMRA SERVER USERDATA CAREER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra="$1" server="$2" userdata="$3" career="$4" data="$5" fixtures="$6" work="$7"
. "$(dirname "$0")/common.sh"
fresh "$work"
game=("$glimra" --headless --content-dir "$data")

# tutorial_player DIR: the first race taken, every garage and mod tutorial flag off.
tutorial_player() {
  "$userdata" onboarding "$1" skip >/dev/null
  local flag
  for flag in $("$userdata" onboarding "$1" show | awk '/^(garage|modsOnboarding)\./ {print $1}'); do
    "$userdata" onboarding "$1" set "$flag" false >/dev/null
  done
}
set_flags() {
  local dir=$1 flag
  shift
  for flag in "$@"; do "$userdata" onboarding "$dir" set "$flag" true >/dev/null; done
}
# steps NAME: the steps the run's prints named, each once in a row.
steps() { grep '^step ' "$work/$1.out" | uniq | cut -d' ' -f2 | tr '\n' ' '; }

start_server "$server" "$work/server.sqlite"
D="$work/D"
tutorial_player "$D"
for t in 1 2; do
  "$career" win "$D" 1 "$t" 0 --content-dir "$data" >/dev/null 2>"$work/win.err" || fail "win $t: $(cat "$work/win.err")"
done
set_flags "$D" $("$userdata" onboarding "$D" show | awk '/^garage\./ {print $1}')
"$userdata" chest "$D" gain onboarding_chest --backend "$server_url" --content-dir "$data" >/dev/null
"$userdata" wallet "$D" show >"$work/before.out"

run modbox --data-dir "$D" --backend "$server_url" --dev-menu MainMenu --input "$fixtures/onboarding/modbox.txt" \
  --frames 3100
got=$(steps modbox)
case "$got" in
  "PresentModBox GoToModChests TellPlayerToStartUnlock TellPlayerToPayToUnlock GoToGarageAfterUnboxing none " | \
    "PresentModBox GoToModChests TellPlayerToStartUnlock TellPlayerToPayToUnlock GoToGarageAfterUnboxing GotoModsTab ") ;;
  *) fail "the chest tutorial's steps: $got" ;;
esac
grep -q 'say "Great, new mods!' "$work/modbox.out" || fail "no guided ending of the unboxing: $(cat "$work/modbox.out")"
"$userdata" wallet "$D" show >"$work/after.out"
[ "$(grep '^hard ' "$work/before.out" | cut -d' ' -f2)" = "$(grep '^hard ' "$work/after.out" | cut -d' ' -f2)" ] ||
  fail "hard: $(cat "$work/before.out") then $(cat "$work/after.out")"
"$userdata" onboarding "$D" show | grep -qx 'modsOnboarding.hasDoneUnboxing true' || fail "unboxing not marked done"
"$userdata" chest "$D" list --content-dir "$data" >"$work/chests.out"
if grep -q onboarding_chest "$work/chests.out"; then fail "the chest is still held: $(cat "$work/chests.out")"; fi
echo "ok: the first mod chest was presented, started, opened with the gold handed out and left for the garage"

D3="$work/D3"
tutorial_player "$D3"
set_flags "$D3" garage.hasSeenGetSilverAndUpgrade garage.hasSeenGetGoldAndUpgrade modsOnboarding.hasDoneUnboxing
"$userdata" mods "$D3" cards RollCage 1 --content-dir "$data" >/dev/null
"$userdata" mods "$D3" list --content-dir "$data" >"$work/mods_before.out"
run modgarage --data-dir "$D3" --backend "$server_url" --dev-menu BikeMenu \
  --input "$fixtures/onboarding/modgarage.txt" --frames 2000
got=$(steps modgarage)
# The free chest's cards make the roll cage upgradable, so the upgrade step may follow.
case "$got" in
  "GotoModsTab GotoFrames SelectRollCage EquipRollcage GainFreeChest "*) ;;
  *) fail "the mod garage tutorial's steps: $got" ;;
esac
"$userdata" onboarding "$D3" show | grep -qx 'modsOnboarding.hasDoneGarage true' || fail "mod garage not marked done"
"$userdata" mods "$D3" list --content-dir "$data" >"$work/mods_after.out"
grep -q '^mod RollCage .* equipped yes$' "$work/mods_after.out" || fail "roll cage not fitted: $(cat "$work/mods_after.out")"
[ "$(wc -l <"$work/mods_after.out")" -gt "$(wc -l <"$work/mods_before.out")" ] ||
  fail "the free chest gave no cards: $(cat "$work/mods_before.out") then $(cat "$work/mods_after.out")"
echo "ok: the mod garage tutorial fitted the roll cage and gave the free chest"

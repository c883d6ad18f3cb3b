#!/usr/bin/env bash
# The start-up sequence headless, as a player's first and second launch: the version and branch
# logged, the fourteen start-up steps in order into the main menu (again on the second launch;
# a fresh folder's start accepts the terms by the start script),
# a malformed remote-config.json that still reaches the menu, the launch intents, and a missing
# table that stops start-up with exit 1.
set -u
glimra="$1"
data="$2"
work="$3"
. "$(dirname "$0")/common.sh"
fresh "$work"
A="$(dirname "$0")/../fixtures/startup/accept_terms.txt"
steps="agreed_to_terms_of_service
load_nations_success
no_credentials_file
tweening_initiated
updated_time_zone
loaded_virtual_items
loaded_cvs_files
loaded_user_data
loaded_wallet
took_start_equipment
did_set_language
refresh_daily_goals
init_purchases_success
open_main_menu
main_menu_opened"
actions() { jq -r 'select(.event=="startup").params.action' "$1/analytics.jsonl"; }

D="$work/D"
"$glimra" --headless --data-dir "$D" --content-dir "$data" --input "$A" --frames 600 >"$work/first.out" 2>"$work/first.err" ||
  fail "the first launch exited $?: $(tail -5 "$work/first.err")"
grep -qF -- "- Version: 1.4.12" "$work/first.err" || fail "no version line: $(head -5 "$work/first.err")"
grep -qF -- "- Branch: release" "$work/first.err" || fail "no branch line: $(head -5 "$work/first.err")"
[ "$(actions "$D")" = "$steps" ] || fail "the first launch's steps: $(actions "$D" | tr '\n' ' ')"
"$glimra" --headless --data-dir "$D" --content-dir "$data" --frames 600 --verbose >"$work/second.out" \
  2>"$work/second.err" || fail "the second launch exited $?: $(tail -5 "$work/second.err")"
# The built subsystems (1 to 15) answer every entry they are asked for: none of them is waited on.
if grep -E "services waiting: .* \(subsystem ([1-9]|1[0-5])\)$" "$work/second.err"; then
  fail "a built subsystem's entry waits"
fi
[ "$(actions "$D")" = "$(printf '%s\n%s' "$steps" "$steps")" ] ||
  fail "the second launch did not append the same steps: $(actions "$D" | tr '\n' ' ')"

M="$work/malformed"
mkdir -p "$M" && printf '{"dd_starting_attempts": ' >"$M/remote-config.json"
started=$SECONDS
"$glimra" --headless --data-dir "$M" --content-dir "$data" --input "$A" --frames 600 >"$work/malformed.out" 2>"$work/malformed.err" ||
  fail "a malformed remote-config.json exited $?: $(tail -5 "$work/malformed.err")"
elapsed=$((SECONDS - started))
actions "$M" | grep -qx main_menu_opened || fail "a malformed remote-config.json kept the menu shut"
# The fetch cycle names its failure and retries every 30 s of real time: once in a quick run, and
# no more than the run's wall time allows on a busy machine.
if grep -qF "Firebase - Fetching failed" "$glimra_program"; then
  failures=$(grep -c "Firebase - Fetching failed. Retrying in 30 seconds" "$work/malformed.err")
  [ "$failures" -ge 1 ] && [ "$failures" -le $((1 + elapsed / 30)) ] ||
    fail "the fetch failure was logged $failures times in ${elapsed}s: $(grep -i fetch "$work/malformed.err")"
fi

for intent in dummyIntent newEventStarted; do
  "$glimra" --headless --data-dir "$work/$intent" --content-dir "$data" --input "$A" --frames 600 --intent "$intent" \
    >"$work/$intent.out" 2>"$work/$intent.err" || fail "--intent $intent exited $?"
  want=0
  [ "$intent" = dummyIntent ] && want=1
  [ "$(grep -c "You just tapped a test notification." "$work/$intent.err")" = "$want" ] ||
    fail "--intent $intent: the test alert's line is not there $want time(s)"
done

C="$work/content"
cp -r "$data" "$C" && rm "$C/Mods Description.csv"
rc=0
"$glimra" --headless --data-dir "$work/broken" --content-dir "$C" --input "$A" --frames 600 >"$work/broken.out" 2>"$work/broken.err" ||
  rc=$?
[ "$rc" = 1 ] || fail "a launch without the mods table exited $rc"
[ "$(grep -c "Failed to initialize game: " "$work/broken.err")" = 1 ] ||
  fail "not one failure line: $(grep "Failed to initialize" "$work/broken.err")"
grep "Failed to initialize game: " "$work/broken.err" | grep -qF "Mods Description.csv" ||
  fail "the failure does not name the table: $(grep "Failed to initialize" "$work/broken.err")"
[ "$(actions "$work/broken" | tail -n1)" = failed_to_initialize_game ] ||
  fail "the last step is not the failure: $(actions "$work/broken" | tail -n1)"
echo "boot ok"

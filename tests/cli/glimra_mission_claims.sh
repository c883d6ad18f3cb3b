#!/usr/bin/env bash
# The mission rewards claimed through the game's screens, one check a run:
#   goals   a folder after the fixture set's won race (backflip goal completed): the daily goals
#           screen's claim button claims it, paying its soft once; the advert's button then
#           doubles it, paying once more
#   profile a folder after flips_won.txt: the profile's achievements tab shows the completed
#           two-flip step first and its claim button claims it; once every completed row is
#           claimed (the last dragged into view) the marks go out
#   family  the same over a content folder whose achievements are the BackflipsDone family of 2 and
#           5 alone: the two-flip step's claim button claims it and the marks go out at once
#   icon    an achievement's toast drawn at 1500 MB lacks the icon a 4000 MB picture has
#   glimra_mission_claims.sh CHECK GLIMRA GLIMRA_MISSIONS PNG_REGION_DIFF FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 tool=$3 diff=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"
data="$(cd "$fixtures/../../data" && pwd)"
D="$work/D"

# first_start DIR CONTENT: the terms accepted, the game's first folder written.
first_start() {
  "$glimra" --headless --content-dir "$2" --data-dir "$1" --input "$fixtures/startup/accept_terms.txt" --frames 300 \
    >/dev/null 2>"$work/first.err" || fail "the first start exited $?: $(tail -5 "$work/first.err")"
}
game=("$glimra" --headless --data-dir "$D")
soft() { jq -r '.savedValue | fromjson | .soft.earned // 0' "$D/not-logged-in/Data/Unencrypted-WalletCurrencies+Data.glmx"; }
# goal_lines FILE: the backflip goal's line of each print of the set.
goal_lines() { grep "^goal goal_1_BackflipsDone_2_regular " "$1"; }

case "$check" in
goals)
  C="$work/C"
  content_with_goals "$C" "$data" "$fixtures/missions/goals"
  first_start "$D" "$C"
  now=$(date -u +%Y-%m-%dT%H:%M:%SZ)
  "$tool" refresh "$D" --content-dir "$C" --unlock --now "$now" >/dev/null
  "$tool" feed "$D" "$fixtures/missions/won.txt" --content-dir "$C" --now "$now"
  # The game's folder holds the start sled: the tool reads its parts with the catalogue.
  "$tool" list "$D" --content-dir "$C" --now "$now" >/dev/null 2>"$work/list.err"
  if grep -q "Cannot find BikePart" "$work/list.err"; then fail "list: $(grep -c "Cannot find BikePart" "$work/list.err") parts missing"; fi
  before=$(soft)
  run claim --content-dir "$C" --unlock-daily-goals --dev-menu DailyGoalsMenu --input "$fixtures/missions/goals_claim.txt"
  goal_lines "$work/claim.out" | head -n1 | grep -q ' claimable ' || fail "not claimable at first: $(cat "$work/claim.out")"
  goal_lines "$work/claim.out" | tail -n1 | grep -q ' claimed ' || fail "not claimed: $(cat "$work/claim.out")"
  paid=$(($(soft) - before))
  [ "$paid" -gt 0 ] || fail "the claim paid nothing (soft $(soft), $before before)"
  echo "ok: the claim button claims the goal and pays $paid soft"

  printf '%s' '{"rewarded": {"fill": 1, "loadDelay": 0.5, "seconds": 5}}' >"$D/ad-network.json"
  run double --content-dir "$C" --unlock-daily-goals --dev-menu DailyGoalsMenu --input "$fixtures/missions/goals_double.txt"
  goal_lines "$work/double.out" | tail -n1 | grep -q ' doubled ' || fail "not doubled: $(cat "$work/double.out")"
  [ "$(soft)" -eq $((before + 2 * paid)) ] || fail "soft $(soft) after the advert, expected $((before + 2 * paid))"
  echo "ok: the advert's button doubles the claim, paying $paid once more"
  ;;
profile)
  first_start "$D" "$data"
  "$tool" feed "$D" "$fixtures/missions/flips_won.txt" >/dev/null
  # The shipped table completes four steps with that race: two flips, a career win, a race and
  # the first tier's common parts (the start equipment).
  run profile --dev-menu ProfilePopup --input "$fixtures/missions/profile_achievements.txt"
  # block N: the lines of the N-th print.
  block() { awk -v n="$1" '/^row /{if (!inrow) {block++; inrow=1}} /^marks /{inrow=0; if (block==n) print; next} block==n{print}' "$work/profile.out"; }
  [ "$(block 1 | head -n1)" = "row 0 BackflipsDone1 status 1" ] || fail "the first row: $(cat "$work/profile.out")"
  block 1 | grep -qx "marks on" || fail "no marks before a claim: $(cat "$work/profile.out")"
  block 2 | grep -qx "row 0 BackflipsDone1 status 2" || fail "its claim: $(cat "$work/profile.out")"
  block 2 | grep -qx "row 1 CareerWins1 status 1" || fail "the next row claimed too: $(cat "$work/profile.out")"
  block 3 | grep -qx "row 3 Tier1_Common status 2" || fail "the dragged-in row: $(cat "$work/profile.out")"
  block 3 | grep -qx "marks off" || fail "the marks stay on: $(cat "$work/profile.out")"
  echo "ok: the completed step is first and its claim button claims it; with the others claimed the marks go out"
  ;;
family)
  C="$work/C"
  content_with_goals "$C" "$data" "$fixtures/missions/goals"
  rm "$C/Achievement Information.csv"
  cp "$fixtures/missions/family/Achievement Information.csv" "$C/"
  first_start "$D" "$C"
  "$tool" feed "$D" "$fixtures/missions/flips_won.txt" --content-dir "$C" >/dev/null
  "$tool" list-achievements "$D" --content-dir "$C" >"$work/list.out"
  grep -q "^BackflipsDone1 completed" "$work/list.out" || fail "the 2-step: $(cat "$work/list.out")"
  run family --content-dir "$C" --dev-menu ProfilePopup --input "$fixtures/missions/profile_claim.txt"
  block() { awk -v n="$1" '/^row /{if (!inrow) {block++; inrow=1}} /^marks /{inrow=0; if (block==n) print; next} block==n{print}' "$work/family.out"; }
  [ "$(block 1 | head -n1)" = "row 0 BackflipsDone1 status 1" ] || fail "the first row: $(cat "$work/family.out")"
  block 1 | grep -qx "marks on" || fail "no marks before the claim: $(cat "$work/family.out")"
  block 2 | grep -qx "row 0 BackflipsDone1 status 2" || fail "its claim: $(cat "$work/family.out")"
  block 2 | grep -qx "marks off" || fail "the marks stay on: $(cat "$work/family.out")"
  echo "ok: the completed step is first, its claim button claims it and the marks go out"
  ;;
icon)
  first_start "$D" "$data"
  for mb in 1500 4000; do
    # Each from the same first folder: the fed race completes the step in both.
    rm -rf "$D$mb" && cp -a "$D" "$D$mb"
    "$glimra" --headless --data-dir "$D$mb" --device-memory "$mb" --dev-menu DailyGoalsMenu \
      --input "$fixtures/missions/achievement_toast.txt" --screenshot "$work/toast$mb.png" \
      >"$work/toast$mb.out" 2>"$work/toast$mb.err" || fail "the $mb MB run exited $?: $(tail -5 "$work/toast$mb.err")"
    grep -qx 'toast BackflipsDone1' "$work/toast$mb.out" || fail "no achievement toast at $mb MB: $(cat "$work/toast$mb.out")"
    png_ok "$work/toast$mb.png" || fail "no picture at $mb MB"
  done
  # The toast hangs under the top centre; its icon sits at its left end.
  icon=$("$diff" "$work/toast1500.png" "$work/toast4000.png" 415 20 500 100 40)
  rest=$("$diff" "$work/toast1500.png" "$work/toast4000.png" 500 0 1280 720 40)
  [ "$icon" -gt 300 ] || fail "the 4000 MB toast shows no icon the 1500 MB one lacks ($icon pixels differ)"
  [ "$rest" -lt 50 ] || fail "the two pictures differ beyond the icon ($rest pixels)"
  echo "ok: the toast's icon is drawn at 4000 MB only ($icon pixels differ in its box, $rest elsewhere)"
  ;;
*)
  fail "unknown check $check"
  ;;
esac

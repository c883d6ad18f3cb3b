#!/usr/bin/env bash
# The career end-of-race screen through the game's own wiring (--dev-mode career), a race won
# alone on full throttle, one check a call:
#   end       the screen's lines (podium, result, rewards; the totals), the claim raising the
#             bottom bar, out through the menu button: the wallet holds what the race paid and
#             the top bar counts up to it, never falling; the career screen it comes back to shows
#             the next track's panel (its race button)
#   kill      killed at the rewards: the pay is kept, no more and no less, after a later start
#   ad        the advert watched at the rewards, then killed: the doubling is already saved
#   ad_claim  the advert watched, then claimed: the doubling is paid once
#   glimra_endrace.sh CHECK GLIMRA USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 userdata=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

data="$work/D"
mkdir -p "$data"
printf '%s' '{"career_number_of_players":"1","ads_rewarded_ads_popup_activated":"false"}' >"$data/remote-config.json"

soft() { "$userdata" wallet "$1" show 2>/dev/null | sed -n 's/^soft \([0-9-]*\) .*/\1/p'; }

# A returning player: the terms accepted once (the adverts need the consent).
LANG=C.UTF-8 LC_ALL= LC_MESSAGES= "$glimra" --headless --content-dir "$content" --data-dir "$data" \
  --input "$fixtures/../startup/accept_terms.txt" --frames 120 >"$work/accept.out" 2>"$work/accept.err" ||
  fail "the terms were not accepted: $(tail -5 "$work/accept.err")"
W=$(soft "$data")
[ -n "$W" ] || fail "no wallet after the first start"

# race NAME FIXTURE EXPECTED_STATUS
race() {
  run_exits "$1" "$3" "$glimra" --headless --content-dir "$content" --data-dir "$data" --dev-mode career 1 1 \
    --input "$fixtures/$2"
}

# The first endrace line and the rewards line with its soft S.
first_lines() {
  local out="$work/$1.out"
  [ "$(grep '^endrace ' "$out" | head -n1)" = "endrace career place 0 won 1 shown podium,result,rewards bar 0" ] ||
    fail "$1: the first end screen line: $(grep '^endrace ' "$out" | head -n1) ($(cat "$out"))"
  S=$(sed -n 's/^rewards soft \([0-9]*\) xp [0-9]* modcoins [0-9]* doubled [01]$/\1/p' "$out" | head -n1)
  [ -n "$S" ] && [ "$S" -gt 0 ] || fail "$1: no rewards line with soft above 0: $(cat "$out")"
}

# again EXPECTED: a plain start keeps the wallet.
again() {
  "$glimra" --headless --content-dir "$content" --data-dir "$data" --frames 60 >"$work/again.out" \
    2>"$work/again.err" || fail "the next start failed: $(tail -5 "$work/again.err")"
  [ "$(soft "$data")" -eq "$1" ] || fail "soft $(soft "$data") after the next start, expected $1"
}

case "$check" in
end)
  race end career_end.txt 0
  first_lines end
  grep -q "^rewards soft $S xp [0-9]* modcoins [0-9]* doubled 0$" "$work/end.out" || fail "end: doubled without an advert"
  [ "$(grep '^endrace ' "$work/end.out" | sed -n 2p)" = "endrace career place 0 won 1 shown podium,result,rewards bar 1" ] ||
    fail "end: the line after the claim: $(grep '^endrace ' "$work/end.out" | sed -n 2p)"
  [ "$(soft "$data")" -eq $((W + S)) ] || fail "end: soft $(soft "$data"), expected $((W + S))"
  mapfile -t bar < <(sed -n 's/^topbar shown .* soft \([0-9-]*\) .*/\1/p' "$work/end.out")
  [ "${#bar[@]}" -ge 2 ] || fail "end: not two top bar lines: $(grep '^topbar' "$work/end.out")"
  [ "${bar[0]}" -lt $((W + S)) ] || fail "end: the top bar starts at ${bar[0]}, not below $((W + S))"
  [ "${bar[-1]}" -eq $((W + S)) ] || fail "end: the top bar ends at ${bar[-1]}, not $((W + S))"
  for ((i = 1; i < ${#bar[@]}; i++)); do
    [ "${bar[i]}" -ge "${bar[i - 1]}" ] || fail "end: the top bar falls: ${bar[*]}"
  done
  second=$(jq -r 'to_entries[] | select(.key | startswith("career1")) | .value[1]' "$content/zones_level_ids_bundled.json")
  line=$(grep '^career ' "$work/end.out" || true)
  [ "$line" = "career zone 1 track 1 tracks 9 won 1 state tracks panel $second" ] || fail "end: back on the career screen: $line"
  echo "ok: end (paid $S, top bar ${bar[*]})"
  ;;
kill)
  race kill career_kill.txt 137
  first_lines kill
  [ "$(soft "$data")" -eq $((W + S)) ] || fail "kill: soft $(soft "$data") after the kill, expected $((W + S))"
  again $((W + S))
  echo "ok: kill (paid $S)"
  ;;
ad | ad_claim)
  printf '%s' '{"rewarded": {"fill": 1, "loadDelay": 0.5, "seconds": 5}}' >"$data/ad-network.json"
  if [ "$check" = ad ]; then race ad career_ad.txt 137; else race ad career_ad_claim.txt 0; fi
  first_lines ad
  grep -q "^rewards soft $S xp [0-9]* modcoins [0-9]* doubled 1$" "$work/ad.out" ||
    fail "$check: not doubled after the advert: $(cat "$work/ad.out")"
  [ "$(soft "$data")" -eq $((W + 2 * S)) ] || fail "$check: soft $(soft "$data"), expected $((W + 2 * S))"
  [ "$check" = ad ] && again $((W + 2 * S))
  echo "ok: $check (paid $S twice)"
  ;;
*)
  fail "unknown check $check"
  ;;
esac

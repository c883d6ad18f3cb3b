#!/usr/bin/env bash
# The advert harness on the ordinary start: ten career races paced at the level-complete
# placement (the fifth shows, the sixth owes one the clock forbids, the tenth shows it), what
# analytics heard of the two interstitials, a rewarded advert earned and one closed early (with
# the first advert's middle frame kept), and a player under the age of consent whose start never
# sets the mediation service up.
#   glimra_dev_ads.sh GLIMRA PNG_COUNT CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 count=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"

game=("$glimra" --headless --content-dir "$content")

# A returning player: the terms accepted once.
LANG=C.UTF-8 LC_ALL= LC_MESSAGES= run accept --data-dir "$work/D" --input "$fixtures/startup/accept_terms.txt" --frames 900

run races --data-dir "$work/D" --dev-ads "$fixtures/ads/ten_races.txt"
expected="60 level_complete career none
120 level_complete career none
180 level_complete career none
240 level_complete career none
300 level_complete career shown
360 level_complete career owed
420 level_complete career none
480 level_complete career none
540 level_complete career none
600 level_complete career shown"
[ "$(cat "$work/races.out")" = "$expected" ] || fail "ten races printed: $(cat "$work/races.out")"
actions() { jq -r "select(.event==\"advertisement\" and .params.action==\"$1\").params.placement" "$work/D/analytics.jsonl"; }
[ "$(actions interstitial_show | tr '\n' ' ')" = "level_complete level_complete " ] || fail "interstitial_show: $(actions interstitial_show)"
[ "$(actions interstitial_done | tr '\n' ' ')" = "level_complete level_complete " ] || fail "interstitial_done: $(actions interstitial_done)"
# Each paid impression: the custom event, then the standard one, in US dollars above zero.
pairs=$(jq -r 'select(.event=="custom_ad_impression" or .event=="ad_impression") |
  "\(.event) \(.params.ad_platform) \(.params.currency) \(.params.value > 0)"' "$work/D/analytics.jsonl")
want="custom_ad_impression AppLovin USD true
ad_impression AppLovin USD true
custom_ad_impression AppLovin USD true
ad_impression AppLovin USD true"
[ "$pairs" = "$want" ] || fail "the impressions: $pairs"
[ "$(grep -c 'Advert shown: interstitial level_complete 5 s, revenue' "$work/races.err")" = 2 ] ||
  fail "not two interstitials shown in the log"

# A rewarded advert watched to its end earns; one closed early is dismissed.
run rewarded --data-dir "$work/D" --dev-ads "$fixtures/ads/rewarded.txt" --screenshot "$work/ad.png"
[ "$(cat "$work/rewarded.out")" = "30 rewarded main_menu_reward earned
70 rewarded store_menu_nitro_reward Dismissed" ] || fail "rewarded printed: $(cat "$work/rewarded.out")"
png_ok "$work/ad.png" || fail "no picture of the first advert"
# The test advert's pink picture fills the middle of the 1280x720 frame, its yellow name across it.
pink=$("$count" "$work/ad.png" 170 255 20 130 100 200 367 87 546 546)
[ "$pink" -gt 200000 ] || fail "the test advert's picture is not on the kept frame ($pink pink pixels)"
[ "$("$count" "$work/ad.png" 170 255 20 130 100 200 0 0 360 720)" = 0 ] || fail "pink outside the advert's picture"
[ "$("$count" "$work/ad.png" 230 255 200 255 50 120 430 330 420 60)" -gt 2000 ] || fail "no advert name on the picture"
[ "$(jq -r 'select(.event=="advertisement").params.action' "$work/D/analytics.jsonl" | grep -c '^rewarded_')" = 4 ] ||
  fail "not a show and an end for each rewarded advert"

# A bad script is refused before the start.
if "$glimra" --headless --data-dir "$work/D" --dev-ads "$work/missing.txt" >"$work/missing.out" 2>"$work/missing.err"; then
  fail "a missing script was accepted"
fi
grep -qF -- "--dev-ads: cannot read" "$work/missing.err" || fail "no reason for the missing script"
printf '10 rewarded\n' >"$work/bad.txt"
if "$glimra" --headless --data-dir "$work/D" --dev-ads "$work/bad.txt" >/dev/null 2>"$work/bad.err"; then
  fail "a rewarded line without a placement was accepted"
fi
grep -qF "line 1: rewarded needs a placement" "$work/bad.err" || fail "bad line: $(cat "$work/bad.err")"

# Twelve in Sweden is under the age of consent: the start reaches the menu, the mediation never hears.
mkdir -p "$work/D2"
echo '{"int":{"AgreedToTOS":1,"PlayerAge":12}}' >"$work/D2/prefs.json"
LC_ALL= LC_MESSAGES= LANG=sv_SE.UTF-8 run minor --data-dir "$work/D2" --frames 900
jq -e 'select(.event=="startup" and .params.action=="main_menu_opened")' "$work/D2/analytics.jsonl" >/dev/null ||
  fail "the minor's start did not reach the main menu"
[ ! -e "$work/D2/ads.jsonl" ] || fail "the mediation service was called for a minor: $(head -3 "$work/D2/ads.jsonl")"
echo "ok"

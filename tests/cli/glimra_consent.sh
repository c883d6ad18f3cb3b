#!/usr/bin/env bash
# A fresh folder's start waits on the terms-and-age popup; the start script accepts it. What the
# consent leaves in the preferences: the terms, the age and the pushed consent; the privacy
# country from the locale or, with the IP services at glimra-server, the region and the
# do-not-sell choice; a consent platform that requires consent, and one withdrawal reported to
# the backend once.
#   glimra_consent.sh GLIMRA GLIMRA_SERVER PNG_COUNT CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 server=$2 count=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"
A="$fixtures/startup/accept_terms.txt"

game=("$glimra" --headless --content-dir "$content")
ints() { jq -c '.int|{AgreedToTOS,PlayerAge,GDPRConsentState}' "$1/prefs.json"; }
text() { jq -r ".string.$2 // \"\"" "$1/prefs.json"; }
# The agree box's and the do-not-sell box's light pixels on the 1280x720 picture.
agree_box() { "$count" "$1" 200 235 205 240 225 255 270 315 70 70; }
sell_box() { "$count" "$1" 200 235 205 240 225 255 270 382 70 70; }

# A fresh folder shows the popup and collects nothing while it waits.
run waits --data-dir "$work/W" --frames 60 --screenshot "$work/waits.png"
png_ok "$work/waits.png" || fail "no picture of the waiting start"
[ "$(agree_box "$work/waits.png")" -gt 1000 ] || fail "the terms popup's agree box is not on the picture"
[ ! -e "$work/W/analytics.jsonl" ] || fail "analytics.jsonl written before the terms were accepted"

# The start script agrees and continues: the menu follows with the defaults' age and consent.
LANG=C.UTF-8 LC_ALL= LC_MESSAGES= run accept --data-dir "$work/D" "--input" "$A" --frames 900
[ "$(ints "$work/D")" = '{"AgreedToTOS":1,"PlayerAge":25,"GDPRConsentState":2}' ] ||
  fail "after the terms: $(ints "$work/D")"
# The 14 steps; the purchase service's status ("init_purchases_success") is told beside them.
[ "$(jq -r 'select(.event=="startup").params.action' "$work/D/analytics.jsonl" | grep -vc '^init_purchases_')" = 14 ] ||
  fail "not the 14 start-up steps after the terms"
# A returning player sees no popup: the script's clicks find nothing and are skipped.
run again --data-dir "$work/D" --input "$A" --frames 420
grep -qF "click AgreeToggle: no active object of that name (skipped)" "$work/again.err" ||
  fail "the returning start showed the popup again"

# The privacy country from the locale.
LC_ALL= LC_MESSAGES= LANG=sv_SE.UTF-8 run sweden --data-dir "$work/S" --input "$A" --frames 300
[ "$(text "$work/S" PrivacyProtectionCountry)" = se ] || fail "sv_SE: country $(text "$work/S" PrivacyProtectionCountry)"

# Offline in the US: the country, and no region without a lookup.
LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 run offline --data-dir "$work/O" --input "$A" --frames 300
[ "$(text "$work/O" PrivacyProtectionCountry)" = us ] || fail "en_US offline: no country us"
[ "$(jq -r '.string|has("PrivacyProtectionRegion")' "$work/O/prefs.json")" = false ] ||
  fail "offline a region was stored"

start_server "$server" "$work/server.sqlite" --geoip "$fixtures/startup/geoip.json" --request-log "$work/L"
ip=(--ip-service "${server_url}ip" --geoip-service "${server_url}geoip")
# The lookup's region: California, where do-not-sell is offered.
LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 run california --data-dir "$work/C" "${ip[@]}" --frames 300 --screenshot "$work/ca.png"
[ "$(text "$work/C" PrivacyProtectionRegion)" = ca ] || fail "the lookup's region: $(text "$work/C" PrivacyProtectionRegion)"
[ "$(sell_box "$work/ca.png")" -gt 1000 ] || fail "do-not-sell is not offered in California"
# Sweden offers no do-not-sell.
LC_ALL= LC_MESSAGES= LANG=sv_SE.UTF-8 run sweden_popup --data-dir "$work/S2" --frames 120 --screenshot "$work/se.png"
[ "$(sell_box "$work/se.png")" = 0 ] || fail "do-not-sell is offered in Sweden"

# Consent required: the form's strings give full consent; a later withdrawal in the strings is
# reported once, with the GDPR flag.
mkdir -p "$work/G"
echo '{"status":"Required","purposeConsents":"1111111111"}' >"$work/G/consent-platform.json"
run gdpr --data-dir "$work/G" --backend "$server_url" --input "$A" --frames 900
[ "$(jq -c .int.GDPRConsentState "$work/G/prefs.json")" = 2 ] || fail "consent required: $(ints "$work/G")"
jq '.string.IABTCF_PurposeConsents = "0111111111"' "$work/G/prefs.json" >"$work/G/prefs.edit"
mv "$work/G/prefs.edit" "$work/G/prefs.json"
updates() { jq -c 'select(.path=="updateconsent").data|{hasConsent,isGdpr}' "$work/L"; }
run withdraw --data-dir "$work/G" --backend "$server_url" --frames 300
[ "$(updates)" = '{"hasConsent":false,"isGdpr":true}' ] || fail "the withdrawal: $(updates)"
run withdrawn --data-dir "$work/G" --backend "$server_url" --frames 300
[ "$(updates | wc -l)" = 1 ] || fail "a third start reported again: $(updates)"
echo "consent ok"

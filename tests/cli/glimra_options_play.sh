#!/usr/bin/env bash
# The options popup as a player uses it, one check a run:
#   sound        the sound popup: its labels half to even, the sound switch written at once (kept
#                through a kill), the volumes on closing, the back key doing nothing
#   language     the account page's language dropdown: another language closes every menu, the
#                preference "LocalizationLanguage" is stored, closing the popup opens the main
#                menu again in that language, and the next start keeps it
#   performance  performance mode from the main menu: stored at once, the menus close around a
#                menu background reloaded as the low-end scene and the main menu opens again
#   restore      restore purchases on a store holding an advert removal bought in another data
#                folder: the Ok popup with its texts, again on a second press, the removal owned;
#                a store that failed to start gives the error popup and the button recovers
#   race         opened from a race's pause popup: the account, restore and consent buttons and
#                the performance toggle are inert; closing it opens no main menu
#   glimra_options_play.sh CHECK GLIMRA GLIMRA_USERDATA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 userdata=$3 content=$(cd "$4" && pwd) fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

D="$work/D"
game=("$glimra" --headless --content-dir "$content")
script() { printf '%s\n' "${@:2}" >"$work/$1.txt"; }
play() {  # NAME DATA ARGS...: the script $work/NAME.txt, which must exit 0
  local n=$1 data=$2
  shift 2
  run_exits "$n" 0 "${game[@]}" --data-dir "$data" --input "$work/$n.txt" "$@"
}
terms() { run_exits "terms-$(basename "$1")" 0 "${game[@]}" --data-dir "$1" --frames 300 --input "$fixtures/startup/accept_terms.txt"; }
dump() { "$userdata" dump "$1" 2>/dev/null; }
key() { printf '%s key down %s\n%s key up %s\n' "$1" "$2" "$(awk "BEGIN{print $1 + 0.1}")" "$2"; }

case "$check" in
sound)
  terms "$D"
  script sound "0.5 print sound" "0.6 set MenuMusicSlider 0.5" "0.7 set RaceMusicSlider 0.125" "0.8 print sound" \
    "0.9 set MenuMusicSlider 0.004" "1.0 print sound" "$(key 1.1 Escape)" "1.4 print" "1.5 click PlaySoundButton" \
    "1.7 print sound" "1.8 click CloseButton" "2.5 print" "2.6 print sound"
  play sound "$D" --dev-menu SoundOptionsPopup
  out=$(grep '^sound ' "$work/sound.out")
  expected="sound checkmark on close on menu 100% race 100% muted no
sound checkmark on close on menu 50% race 12% muted no
sound checkmark on close on menu 0% race 12% muted no
sound checkmark off close on menu 0% race 12% muted yes
sound none"
  [ "$out" = "$expected" ] || fail "sound: got
$out"
  grep -q "No behaviour associated with back button" "$work/sound.err" || fail "sound: the back key's warning"
  has sound "menus MainMenu | popups SoundOptionsPopup"
  has sound "menus MainMenu | popups"
  d=$(dump "$D")
  for k in '"generalDisableSound":true' '"audioMenuMusicVolume":0.004' '"audioRaceMusicVolume":0.125'; do
    grep -q "$k" <<<"$d" || fail "sound: no $k in the dump"
  done
  # The switch is written at once: a kill before closing keeps it, the slider moved since does not.
  script kill "0.5 print sound" "0.6 click PlaySoundButton" "0.8 set MenuMusicSlider 0.5" "0.9 print sound" "1.0 kill"
  run_exits kill 137 "${game[@]}" --data-dir "$D" --dev-menu SoundOptionsPopup --input "$work/kill.txt"
  has kill "sound checkmark off close on menu 0% race 12% muted yes"
  has kill "sound checkmark on close on menu 50% race 12% muted no"
  d=$(dump "$D")
  grep -q '"generalDisableSound":false' <<<"$d" || fail "kill: the sound switch was not written at once"
  grep -q '"audioMenuMusicVolume":0.004' <<<"$d" || fail "kill: the slider reached the disk without closing"
  echo "ok: sound"
  ;;
language)
  # The game's tables and one more language whose back label and options title differ.
  C="$work/content"
  mkdir -p "$C/Localization"
  for f in "$content"/*; do [ "$(basename "$f")" = Localization ] || ln -s "$f" "$C/$(basename "$f")"; done
  ln -s "$content/Localization/en.json" "$C/Localization/en.json"
  jq '. + {"General/Languages/sv": "Svenska", "General/Back": "Tillbaka", "Popup/OptionsPopup/Account": "Konto"}' \
    "$content/Localization/en.json" >"$C/Localization/sv.json"
  game=("$glimra" --headless --content-dir "$C")
  terms "$D"
  script language "2.0 click OptionsButton" "2.6 click AccountButton" "3.0 print account" "3.1 print" \
    "3.2 set LanguageDropdown 1" "3.5 print" "3.6 print account" "3.7 click BackButton" "4.0 click BackButton" \
    "5.5 print" "5.6 click OptionsButton" "6.2 print texts"
  play language "$D" --frames 900
  has language "menus MainMenu | popups OptionsPopup"
  grep -q "^account .* language en " "$work/language.out" || fail "language: before: $(cat "$work/language.out")"
  has language "menus | popups OptionsPopup"
  grep -q "^account .* language sv " "$work/language.out" || fail "language: after: $(cat "$work/language.out")"
  grep -q '"LocalizationLanguage": *"sv"' "$D/prefs.json" || fail "language: prefs: $(cat "$D/prefs.json")"
  [ "$(grep '^menus ' "$work/language.out" | tail -1)" = "menus MainMenu | popups" ] ||
    fail "language: closing did not open the main menu: $(grep '^menus ' "$work/language.out")"
  # The reopened front end and its popup are in the new language.
  grep -q "^text .* Tillbaka$" "$work/language.out" || fail "language: no back label in the new language"
  grep -q "^text .* Konto$" "$work/language.out" || fail "language: $(grep '^text ' "$work/language.out")"
  # The next start keeps the chosen language; once its table is gone, it starts in English.
  script again "2.0 click OptionsButton" "2.6 click AccountButton" "3.0 print account" "3.1 print texts"
  play again "$D" --frames 400
  grep -q "^account .* language sv " "$work/again.out" || fail "language: next start: $(grep '^account' "$work/again.out")"
  grep -q "^text .* Tillbaka$" "$work/again.out" || fail "language: next start: no back label in the chosen language"
  rm "$C/Localization/sv.json"
  cp "$work/again.txt" "$work/gone.txt"
  play gone "$D" --frames 400
  grep -q "^account .* language en " "$work/gone.out" || fail "language: table gone: $(grep '^account' "$work/gone.out")"
  echo "ok: language"
  ;;
performance)
  terms "$D"
  script performance "2.0 click OptionsButton" "2.6 click SettingsButton" "2.9 print background" "3.0 print options" \
    "3.1 set PerformanceModeToggle 1" "3.15 print" "9.0 print" "9.1 print background" "9.2 print options"
  play performance "$D" --frames 1200
  grep -q "^options Settings .* performance off " "$work/performance.out" ||
    fail "performance: before: $(cat "$work/performance.out")"
  grep '^menus ' "$work/performance.out" | head -1 | grep -q "^menus | popups " ||
    fail "performance: the menus did not close: $(grep '^menus ' "$work/performance.out")"
  [ "$(grep '^menus ' "$work/performance.out" | tail -1)" = "menus MainMenu | popups OptionsPopup" ] ||
    fail "performance: no main menu after the reload: $(grep '^menus ' "$work/performance.out")"
  scenes=$(grep '^background ' "$work/performance.out" | cut -d' ' -f2 | tr '\n' ' ')
  [[ "$scenes" =~ ^MenuBackground[A-Za-z_]*\ MenuBackground_LowEndDevice\ $ ]] && [ "${scenes%% *}" != MenuBackground_LowEndDevice ] ||
    fail "performance: the background was not reloaded as the low-end scene: $scenes"
  grep -q " performance on " "$work/performance.out" || fail "performance: $(grep '^options' "$work/performance.out")"
  grep -q '"performanceMode":true' <<<"$(dump "$D")" || fail "performance: not stored"
  echo "ok: performance"
  ;;
restore)
  # Bought through the developer store in one data folder of the same phone store.
  run_exits bought 0 "${game[@]}" --data-dir "$work/B" --dev-menu DevStoreMenu --store-dir "$work/phone-store" \
    --input "$fixtures/store/buy_no_ads.txt"
  has bought "purchase ads.forever.2 Complete"
  terms "$D"
  script restore "2.0 click OptionsButton" "2.6 click RestorePurchasesButton" "4.0 print" "4.1 print texts" \
    "4.3 click OkButton" "4.8 print" "5.0 click RestorePurchasesButton" "7.0 print"
  play restore "$D" --store-dir "$work/phone-store" --frames 900
  [ "$(grep -c '^menus MainMenu | popups OptionsPopup GenericPopup$' "$work/restore.out")" -eq 2 ] ||
    fail "restore: not two Ok popups: $(grep '^menus' "$work/restore.out")"
  has restore "text Title Restore purchases"
  has restore "text Message Your purchases have been restored."
  grep -q "ad_removal_forever" <<<"$("$userdata" wallet "$D" show)" || fail "restore: nothing came back"
  # A store that never started: the reason in the error popup; the button takes a second press.
  E="$work/E"
  terms "$E"
  echo '{"initFailure": "PurchasingUnavailable"}' >"$E/store-platform.json"
  script broken "2.0 click OptionsButton" "2.6 click RestorePurchasesButton" "3.5 print" "3.6 print texts" \
    "3.8 click OkButton" "4.3 click RestorePurchasesButton" "5.5 print"
  play broken "$E" --frames 900
  [ "$(grep -c '^menus MainMenu | popups OptionsPopup GenericErrorPopup$' "$work/broken.out")" -eq 2 ] ||
    fail "broken: not two error popups: $(grep '^menus' "$work/broken.out")"
  has broken "text Message Purchases are not yet initialized. Please check your connection and try again."
  echo "ok: restore"
  ;;
race)
  terms "$D"
  # The career's first race by Return from the main menu, paused; the options from the pause popup.
  {
    for t in 4.5 6 8 15; do key "$t" Return; done
    key 18 Escape
    printf '%s\n' "18.5 print" "19.0 click OptionsButton" "19.6 print options" "19.7 click AccountButton" \
      "19.9 click RestorePurchasesButton" "20.5 print" "20.6 print options" \
      "20.8 click SettingsButton" "21.2 print options" "21.4 click BackButton" "21.8 click BackButton" "22.6 print"
  } >"$work/race.txt"
  play race "$D" --frames 1800
  paused="menus MainMenu GameModeMenu CareerMenu MenuStash | popups PausePopup"
  stacks=$(grep '^menus ' "$work/race.out")
  expected="$paused
$paused OptionsPopup
$paused"
  [ "$stacks" = "$expected" ] || fail "race: got
$stacks"
  options=$(grep '^options ' "$work/race.out")
  [ "$(grep -c '^options Main .* account off ' <<<"$options")" -eq 2 ] || fail "race: $options"
  grep -q '^options Settings .* performance inert ' <<<"$options" || fail "race: $options"
  grep -q "GameModeMenu CareerMenu MenuStash | popups PausePopup OptionsPopup [A-Z]" <<<"$stacks" &&
    fail "race: an inert button opened a popup"
  echo "ok: race"
  ;;
*)
  fail "unknown check $check"
  ;;
esac

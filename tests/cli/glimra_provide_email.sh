#!/usr/bin/env bash
# The e-mail popup signed out: an address whose domain or whole text is in capitals is refused
# and the popup stays; a lower-case domain is kept in the preferences and the popup closes.
#   glimra_provide_email.sh GLIMRA SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 source=$2 work=$3
source "$source/tests/cli/common.sh"
fresh "$work"
content="$source/data"
fixtures="$source/tests/fixtures"
D="$work/D"
game=("$glimra" --headless --content-dir "$content" --data-dir "$D")
run terms --input "$fixtures/startup/accept_terms.txt" --frames 300

# email RUN ADDRESS: the address typed and continued.
email() {
  printf '%s\n' "3 click EmailInput" "3.5 text $2" "4.5 click ContinueButton" "6 print" >"$work/$1.txt"
  run "$1" --dev-menu ProvideEmailPopup --input "$work/$1.txt" --frames 420
}
stored() { jq -r '.string.player_email // empty' "$D/prefs.json" 2>/dev/null || true; }
for case in "domain ana@Example.com" "capitals ANA@EXAMPLE.COM"; do
  set -- $case
  email "$1" "$2"
  grep -q '^menus .*| popups ProvideEmailPopup$' "$work/$1.out" || fail "$2 was taken: $(grep '^menus' "$work/$1.out")"
  [ -z "$(stored)" ] || fail "$2 stored $(stored)"
done
email plain Ana@example.com
grep -q '^menus .*| popups$' "$work/plain.out" || fail "Ana@example.com kept the popup: $(grep '^menus' "$work/plain.out")"
[ "$(stored)" = "Ana@example.com" ] || fail "stored: '$(stored)' in $(cat "$D/prefs.json" 2>/dev/null)"
echo "ok: the e-mail popup signed out"

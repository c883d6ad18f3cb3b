#!/usr/bin/env bash
# The league qualification menu as this configuration builds it: three cards loading and the
# submit button off, one warning naming the refused event request, and no request of the
# sibling family reaching the backend; its tutorial paged through to the end.
#   glimra_league_menu.sh GLIMRA GLIMRA_SERVER SOURCE_DIR WORKDIR
set -euo pipefail
glimra=$1 server=$2 source=$3 work=$4
source "$source/tests/cli/common.sh"
fresh "$work"
key="$work/signin.key"
(umask 077 && printf "league-menu-key-%s-0123456789abcdef" "$RANDOM$RANDOM" >"$key")
start_server "$server" "$work/S.db" --signin-key-file "$key" --request-log "$work/L"
game=("$glimra" --headless --content-dir "$source/data" --data-dir "$work/D" --backend "${server_url%/}")
run league --dev-menu LeagueQualifyEventMenu --input "$source/tests/fixtures/events/league.txt" --frames 600
has league "league cards loading,loading,loading submit off"
grep -q '^menus MainMenu LeagueQualifyEventMenu' "$work/league.out" || fail "the stack: $(grep '^menus' "$work/league.out")"
warnings=$(grep -c "League qualification event: FAILED: Zarnnet requests are disabled in Glimra." "$work/league.err" || true)
[ "$warnings" = 1 ] || fail "$warnings warnings: $(tail -5 "$work/league.err")"
if grep -q "keltrin/" "$work/L" 2>/dev/null; then fail "a sibling request reached the backend: $(grep keltrin/ "$work/L")"; fi
# The tutorial opens from its button and pages on to its end.
printf '3 click TutorialButton\n5 print\n5.5 click LeagueTutorialPopup/NextButton\n6.5 click LeagueTutorialPopup/NextButton\n7.5 click LeagueTutorialPopup/NextButton\n8.5 click LeagueTutorialPopup/NextButton\n10 print\n' >"$work/tutorial.txt"
run tutorial --dev-menu LeagueQualifyEventMenu --input "$work/tutorial.txt" --frames 700
grep -q '^menus MainMenu LeagueQualifyEventMenu | popups LeagueTutorialPopup$' "$work/tutorial.out" ||
  fail "no tutorial: $(grep '^menus' "$work/tutorial.out")"
[ "$(grep '^menus' "$work/tutorial.out" | tail -n 1)" = "menus MainMenu LeagueQualifyEventMenu | popups" ] ||
  fail "the tutorial did not close after its last page: $(grep '^menus' "$work/tutorial.out")"
echo "ok: the league qualification menu"

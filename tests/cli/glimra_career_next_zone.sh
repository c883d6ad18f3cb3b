#!/usr/bin/env bash
# The way on past a zone's last track, offline, with the keys alone: a returning player who has
# won all but the last track of zone 2 races it from the main menu (alone, so the race is won),
# claims the rewards and takes the end screen's next track with the throttle key. The career
# screen comes back on zone 2, unlocks zone 3 and, with no list of zone 3's tracks shipped,
# cached or reachable, shows its error state instead of the tracks; Return presses its retry,
# which asks again and fails again.
#   glimra_career_next_zone.sh GLIMRA GLIMRA_CAREER CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 career=$2 content=$3 fixtures=$4 work=$5
source "$(dirname "$0")/common.sh"
fresh "$work"
D="$work/D"
mkdir -p "$D"
printf '%s' '{"career_number_of_players":"1","ads_rewarded_ads_popup_activated":"false"}' >"$D/remote-config.json"

run() {
  local name=$1
  shift
  "$glimra" --headless --content-dir "$content" --data-dir "$D" "$@" >"$work/$name.out" 2>"$work/$name.err" ||
    fail "$name exited $?: $(tail -5 "$work/$name.err")"
}

# A player past the terms, with zone 1 won and zone 2 won but for its last track.
run first --input "$fixtures/startup/accept_terms.txt" --frames 900
zone_tracks() { jq -r "to_entries[] | select(.key | startswith(\"career$1\")) | .value | $2" "$content/zones_level_ids_bundled.json"; }
n1=$(zone_tracks 1 length) n2=$(zone_tracks 2 length) last=$(zone_tracks 2 '.[-1]')
for z in 1 2; do
  n=$n1
  [ "$z" = 2 ] && n=$((n2 - 1))
  for t in $(seq "$n"); do
    "$career" win "$D" "$z" "$t" 0 --content-dir "$content" >"$work/win.out" 2>&1 || fail "win $z $t: $(cat "$work/win.out")"
  done
done

run next --input "$fixtures/menus/career_next_zone.txt" --frames 6600
out="$work/next.out"
mapfile -t careers < <(grep '^career ' "$out")
[ "${#careers[@]}" = 3 ] || fail "three career lines expected: $(cat "$out")"
[ "${careers[0]}" = "career zone 2 track $((n2 - 1)) tracks $n2 won $((n2 - 1)) state tracks panel $last" ] ||
  fail "the career menu before the race: ${careers[0]}"
end=$(grep '^endrace ' "$out" | sed -n 2p)
[ "$end" = "endrace career place 0 won 1 shown podium,result,rewards bar 1" ] || fail "the end screen after the claim: $end"
stack=$(grep '^menus ' "$out" || true)
[ "$stack" = "menus MainMenu GameModeMenu CareerMenu | popups" ] || fail "after the next track: $stack"
[[ "${careers[1]}" =~ ^career\ zone\ 3\ .*\ state\ error\ panel\ none$ ]] || fail "after the next track: ${careers[1]}"
[[ "${careers[2]}" =~ ^career\ zone\ 3\ .*\ state\ error\ panel\ none$ ]] || fail "after the retry: ${careers[2]}"
fetches=$(grep -c 'Career menu: zone 3 could not be fetched' "$work/next.err" || true)
[ "$fetches" = 2 ] || fail "zone 3 asked for $fetches time(s), not twice (once and the retry)"
echo "ok: the next track past zone 2 shows zone 3's error state offline, and Return retries it"

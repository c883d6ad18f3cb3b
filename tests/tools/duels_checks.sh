#!/usr/bin/env bash
# glimra-duels over the shipped content: the tiers, rank-up grants into a fresh data folder (a
# second grant and tier 1 grant nothing), the next reward's wrap past the top tier, seeded bot
# names, and the shipped tables and bot names as their sources make them.
#   duels_checks.sh DUELS PYTHON GENERATOR DATA_DIR WORK_DIR
set -u
duels=$1 python=$2 generator=$3 data=$4 work=$5
out=$(mktemp -d "$work.XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
expect() {  # what, got, wanted
  [ "$2" = "$3" ] || fail "$1: got '$2', wanted '$3'"
}
d() { "$duels" "$@" --content-dir "$data" 2>>"$out/stderr"; }

expect "ranks" "$(d ranks | head -1)" "ranks 8 max 8"
expect "tier 3" "$(d ranks | grep '^tier 3 ')" "tier 3 Rider CSV/Versus_Rank_3 duel_rank_3"

player=$out/player
mkdir -p "$player"
expect "rankup 1 3" "$(d rankup "$player" 1 3 | grep '^granted')" \
  "granted cyber_gloves_decal cyber_goggles_decal cyber_helmet_decal cyber_jersey_decal"
expect "rankup 1 3 again" "$(d rankup "$player" 1 3 | grep "^granted")" "granted none"
mkdir -p "$out/other"
expect "rankup 1 1" "$(d rankup "$out/other" 1 1 | grep "^granted")" "granted none"
expect "next 1 3" "$(d next 1 3)" "cyber_jersey_decal"
expect "next 1 8" "$(d next 1 8)" "cyber_helmet_decal"
expect "next 9 1" "$(d next 9 1)" "none"

a=$(d botname 42) b=$(d botname 42)
[ -n "$a" ] && [ "$a" = "$b" ] || fail "botname 42 is not stable: '$a' '$b'"
[[ "$a" =~ ^[A-Za-z0-9_-]{3,15}$ ]] || fail "botname 42 is not a user name: '$a'"

d botnames --check >/dev/null || fail "the shipped bot names differ from their source"
"$python" "$generator" --data-dir "$data" --check || fail "the shipped duel tables differ from their source"

# An edited list is caught.
mkdir -p "$out/content/Versus/src"
cp "$data/Versus/src/names.json" "$out/content/Versus/src/"
sed '1s/.*/Someone/' "$data/Versus/BotNames.txt" >"$out/content/Versus/BotNames.txt"
if "$duels" botnames --check --content-dir "$out/content" 2>/dev/null; then fail "an edited name list passed"; fi
"$duels" botnames --content-dir "$out/content" >/dev/null || fail "botnames could not write"
cmp -s "$out/content/Versus/BotNames.txt" "$data/Versus/BotNames.txt" || fail "botnames wrote another list"
[ "$status" = 0 ] && echo "ok: the duel catalogues"
exit $status

#!/usr/bin/env bash
# A fresh data folder gets the start equipment at start-up: the tier-1 sled wears the three start
# decals and the rider is dressed; a second run rewrites neither the equipment nor the wallet.
# A table that cannot be read stops start-up with its name logged (exit 1 headless), before any
# section is read.
# With "wallet" as the last argument the decal section must also hold the three decals.
set -u
glimra="$1"
data="$2"
work="$3"
wallet="${4:-}"
. "$(dirname "$0")/common.sh"
fresh "$work"
# A fresh folder's start waits for the terms: the start script accepts them.
A="$(dirname "$0")/../fixtures/startup/accept_terms.txt"
dir="$work/player"
decals=(mesh1_tier1_vantrel_focus_hood_decal mesh1_tier1_vantrel_focus_seat_decal mesh1_tier1_vantrel_focus_bar_decal)

"$glimra" --headless --frames 240 --input "$A" --data-dir "$dir" --content-dir "$data" --verbose >"$work/run1.log" 2>&1 ||
  fail "first run exited $?: $(tail -5 "$work/run1.log")"
grep -q "Failed to initialize game" "$work/run1.log" && fail "start-up stopped: $(grep 'Failed to initialize' "$work/run1.log")"
# A fresh install's sled is made whole from the catalogue: nothing to repair, nothing reported.
[ -s "$dir/analytics.jsonl" ] || fail "no analytics events written"
grep -q "repair_faulty_data" "$dir/analytics.jsonl" && fail "a fresh install reported a repair: $(grep repair_faulty_data "$dir/analytics.jsonl")"
grep -q "Repaired sleds" "$work/run1.log" && fail "a fresh install repaired its sled"
# Any services still waiting are named one a line, each with a subsystem not built yet.
grep "services waiting: " "$work/run1.log" | grep -Evq '^\[Debug\] services waiting: [A-Za-z]+\.[A-Za-z]+ \(subsystem [0-9]+\)$' &&
  fail "a waiting line out of form: $(grep 'services waiting: ' "$work/run1.log" | head -3)"
grep -E "services waiting: .*\(subsystem (1|2|3|4|5|6|7|8|10|11)\)$" "$work/run1.log" &&
  fail "a waiting entry of a built subsystem"
equipment=$(find "$dir" -name 'Unencrypted-Equipment*.glmx' | head -n1)
[ -n "$equipment" ] || fail "no equipment section written: $(find "$dir" -type f)"
# The record travels as JSON text inside the file, its quotes escaped.
for pair in 'hood_t1_common\":\"mesh1_tier1_vantrel_focus_hood_decal' \
            'seat_t1_common\":\"mesh1_tier1_vantrel_focus_seat_decal' \
            'bar_t1_common\":\"mesh1_tier1_vantrel_focus_bar_decal' \
            '\"didLookAtAllOwnedItems\":true' '\"Boots\":\"'; do
  grep -qF "$pair" "$equipment" || fail "equipment lacks $pair: $(head -c 600 "$equipment")"
done
if [ "$wallet" = wallet ]; then
  section=$(find "$dir" -name 'Unencrypted-WalletSnowmobileDecals*.glmx' | head -n1)
  [ -n "$section" ] || fail "no decal section written"
  for id in "${decals[@]}"; do grep -qF "$id" "$section" || fail "decal section lacks $id"; done
fi

snapshot() { find "$dir" -name 'Unencrypted-Equipment*.glmx' -o -name 'Unencrypted-Wallet*.glmx' | sort | xargs -r md5sum; }
before=$(snapshot)
"$glimra" --headless --verbose --frames 120 --data-dir "$dir" --content-dir "$data" >"$work/run2.log" 2>&1 ||
  fail "second run exited $?: $(tail -5 "$work/run2.log")"
after=$(snapshot)
[ "$before" = "$after" ] || fail "the second run changed files: $(diff <(echo "$before") <(echo "$after"))"
grep -q "Repaired sleds" "$work/run2.log" && fail "the start sled was repaired on reading it back"
content="$work/content"
cp -r "$data" "$content" && rm "$content/Sled - Colors.csv"
rc=0
"$glimra" --headless --frames 180 --input "$A" --data-dir "$work/broken" --content-dir "$content" >"$work/broken.log" 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "a run without the colour table exited $rc"
grep -q "Failed to initialize game: .*Sled - Colors.csv" "$work/broken.log" || fail "no stop naming the table: $(head -5 "$work/broken.log")"
[ -z "$(find "$work/broken" -name 'Unencrypted-Equipment*.glmx')" ] || fail "sections were written after a failed table"
echo "start equipment ok"

#!/usr/bin/env bash
# glimra-economy's reward, product and key commands: a reward's text form written back (case
# rules, refusals with exit 1 and "format error"), product ids in both directions (a key that is
# no dot-separated name refused), and the pro-pass table by key.
#   economy_reward_checks.sh GLIMRA_ECONOMY SOURCE_DIR WORKDIR
set -euo pipefail
tool=$1 source=$2 work=$3
source "$source/tests/cli/common.sh"
fresh "$work"

"$tool" reward "soft=500&nitro=3&helmet_a&part_b=2" >"$work/r1.out" || fail "reward: exit $?"
[ "$(head -n1 "$work/r1.out")" = "web soft=500&nitro=3&helmet_a&part_b=2" ] || fail "first line: $(cat "$work/r1.out")"
grep -qx "string soft: 500 nitro: 3  helmet_a part_b" "$work/r1.out" || fail "string: $(cat "$work/r1.out")"

"$tool" reward "soft=5&Soft=7" >"$work/r2.out" || fail "reward soft=5&Soft=7: exit $?"
[ "$(head -n1 "$work/r2.out")" = "web soft=12" ] || fail "case rule: $(cat "$work/r2.out")"
"$tool" reward "Soft=5&soft=7" | head -n1 | grep -qx "web soft=7" || fail "the exact key replaces"

for bad in "soft=-5" "soft=abc" "soft=2147483648" "bad key=1" "=5" "a&$(printf 'k%.0s' $(seq 101))"; do
  set +e
  "$tool" reward "$bad" >"$work/bad.out" 2>"$work/bad.err"; rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "reward '$bad' exits $rc"
  grep -q "format error" "$work/bad.err" || fail "reward '$bad': $(cat "$work/bad.err")"
  [ ! -s "$work/bad.out" ] || fail "reward '$bad' printed a bundle: $(cat "$work/bad.out")"
done

"$tool" product medal.0 >"$work/p.out"
printf 'full com.zarnoth.glimra.medal.0.a\nshort medal.0\n' | cmp -s - "$work/p.out" || fail "product: $(cat "$work/p.out")"
"$tool" product com.zarnoth.glimra.glimra.subscription.pro.pass.regular.a.sale | grep -qx \
  "short glimra.subscription.pro.pass.regular" || fail "a pass on sale has the pass's short key"

for bad in "../x" "medal..0" "medal.0/" ".medal"; do
  set +e
  "$tool" product "$bad" >"$work/bad.out" 2>"$work/bad.err"; rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "product '$bad' exits $rc"
  grep -q "not a product key" "$work/bad.err" || fail "product '$bad': $(cat "$work/bad.err")"
  [ ! -s "$work/bad.out" ] || fail "product '$bad' printed ids: $(cat "$work/bad.out")"
done

"$tool" key subscription.pro.pass.elite >"$work/k.out"
grep -qx "gold-stack 1000" "$work/k.out" && grep -qx "elite yes" "$work/k.out" || fail "elite: $(cat "$work/k.out")"
"$tool" key com.zarnoth.glimra.glimra.subscription.pro.pass.regular.a >"$work/k2.out"
grep -qx "regular yes" "$work/k2.out" && grep -qx "daily-gold 0" "$work/k2.out" || fail "full id: $(cat "$work/k2.out")"
echo "economy reward checks passed"

#!/usr/bin/env bash
# glimra-economy store's commands typed as a player-support engineer types them: from the source
# folder (so the default content folder is its data/), in UTC, with the built tool first on PATH
# and every data folder fresh.
#   store_commands.sh GLIMRA_ECONOMY SOURCE_DIR WORK_DIR
set -u
tool=$1 src=$2 work=$3
export TZ=UTC PATH="$(cd "$(dirname "$tool")" && pwd):$PATH"
rm -rf "$work" && mkdir -p "$work"
cd "$src" || exit 1
status=0
fail() { echo "FAIL: $*"; status=1; }
# expect WHAT EXPECTED COMMAND...: the command exits 0 printing exactly EXPECTED.
expect() {
  local what=$1 want=$2 got
  shift 2
  got=$("$@" 2>&1) || { fail "$what: exit $?: $got"; return; }
  [ "$got" = "$want" ] || fail "$what: got '$got', want '$want'"
}

expect "the rotation's weeks" "$(printf '1 Monday\n1 Monday\n11 Monday\n2 Sunday')" \
  glimra-economy store week 2019-09-02T10:00:00Z 2019-11-25T01:00:00Z 2024-01-01T12:00:00Z 2025-06-15T09:00:00Z

out=$(glimra-economy store check --content-dir data 2>&1) || fail "store check of data: exit $?: $out"
# A copy of the tables the check reads, one IAP row without its product.
C=$work/C
mkdir -p "$C/Store" "$C/Localization"
cp data/*.csv "$C/"
cp data/Store/ProductCatalog.json "$C/Store/"
cp data/Localization/en.json "$C/Localization/"
sed -i 's/,medal\.0,/,,/' "$C/Store Layout.csv"
out=$(glimra-economy store check --content-dir "$C" 2>&1)
rc=$?
[ "$rc" = 1 ] || fail "the copy without a product: exit $rc"
grep -qF "Offer with type IAP does not have a product name - Hard Currency Pack 1" <<<"$out" ||
  fail "the copy without a product: '$out'"

fixture=tests/fixtures/store/content
expect "the wrapping window at 23:00" \
  "$(printf 'window week 12 Sunday 22:00 -> week 1 Monday 02:00\nin window, left 3:00:00')" \
  glimra-economy store windows Wrap --content-dir "$fixture" --now 2019-11-24T23:00:00Z
expect "the wrapping window at 01:00 next day" \
  "$(printf 'window week 12 Sunday 22:00 -> week 1 Monday 02:00\nin window, left 1:00:00')" \
  glimra-economy store windows Wrap --content-dir "$fixture" --now 2019-11-25T01:00:00Z
for nation in "GB UK Only;US Only" "SE US Only;UK Only"; do
  code=${nation%% *} rest=${nation#* }
  listed=${rest%;*} unlisted=${rest#*;}
  echo "{\"userNation\": \"$code\"}" >"$work/$code.json"
  out=$(glimra-economy store offers --content-dir "$fixture" --facts "$work/$code.json" 2>&1) ||
    fail "offers of nation $code: exit $?: $out"
  cut -f2 <<<"$out" | grep -qxF "$listed" || fail "nation $code lacks $listed: '$out'"
  cut -f2 <<<"$out" | grep -qxF "$unlisted" && fail "nation $code is offered $unlisted: '$out'"
done

out=$(glimra-economy store offers --content-dir data --now 2024-01-01T12:00:00Z --facts tests/fixtures/store/new_player.json) ||
  fail "a new player's offers: exit $?"
grep -qP '\tHard Currency Pack 1\t\$1\.99\t' <<<"$out" || fail "a new player lacks Hard Currency Pack 1 at \$1.99: '$out'"
grep -qP '\tBig Starter Pack\t' <<<"$out" || fail "a new player lacks the Big Starter Pack"
out=$(glimra-economy store offers --content-dir data --now 2024-01-01T12:00:00Z --facts tests/fixtures/store/veteran.json) ||
  fail "a veteran's offers: exit $?"
grep -qP '\tBig Starter Pack\t' <<<"$out" && fail "a veteran is offered the Big Starter Pack"

D=$work/D
glimra-economy store update "$D" --now 2024-01-01T12:00:00Z >/dev/null || fail "the first update: exit $?"
deals=$(jq -r .savedValue "$D"/not-logged-in/Data/Unencrypted-StoreInfo+Data.glmx | jq '.currentDailyDealOfferIds|length')
[ "$deals" = 2 ] || fail "daily deals after the first update: '$deals'"
cp "$D"/not-logged-in/Data/Unencrypted-StoreInfo+Data.glmx "$work/first.glmx"
glimra-economy store update "$D" --now 2024-01-01T12:00:00Z >/dev/null || fail "the second update: exit $?"
cmp "$D"/not-logged-in/Data/Unencrypted-StoreInfo+Data.glmx "$work/first.glmx" || fail "the second update changed the file"

expect "a reward's value" "value soft 800 hard 11" glimra-economy store value "soft=800&nitro=10&rewind=1"
[ "$status" = 0 ] && echo ok
exit "$status"

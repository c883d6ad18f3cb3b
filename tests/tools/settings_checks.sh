#!/usr/bin/env bash
# glimra-settings: the compiled table is the generator's, the registry's defaults, a data
# folder's values as read, and a table with a fault named:
#   settings_checks.sh GLIMRA_SETTINGS SOURCE_DIR WORK_DIR
set -u
tool=$1 src=$2 work=$3
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

"$tool" generate --check "$src/data/Remote" || fail "generate --check on the shipped table"

"$tool" defaults >"$work/defaults" || fail "defaults"
[ "$(wc -l <"$work/defaults")" = 155 ] || fail "defaults: $(wc -l <"$work/defaults") lines"
[ "$(cut -f2 "$work/defaults" | sort -u | wc -l)" = 155 ] || fail "defaults: keys not unique"
[ "$(cut -f1 "$work/defaults" | uniq | wc -l)" = 22 ] || fail "defaults: not 22 groups in one run each"
grep -qxF "$(printf 'ads\tads_min_seconds_between_ads_new\t{"level_complete":"240","starting_race":"300"}')" \
  "$work/defaults" || fail "defaults: the ads_min_seconds_between_ads_new line"

mkdir -p "$work/data"
cat >"$work/data/remote-config.json" <<'JSON'
{"dd_starting_attempts":"5","store_sale_start_date":"2024-07-01 12:00",
 "ads_levels_before_first_ad_new":"oops","settings_show_event_codes":"YES"}
JSON
TZ=Etc/GMT-2 "$tool" read --data-dir "$work/data" dd_starting_attempts store_sale_start_date \
  ads_levels_before_first_ad_new settings_show_event_codes >"$work/read" 2>"$work/read.err" || fail "read"
[ "$(cat "$work/read")" = "$(printf '5\n2024-07-01T10:00:00Z\n{}\ntrue')" ] || { cat "$work/read"; fail "read values"; }
[ "$(grep -c 'Error reading Firebase json key ads_levels_before_first_ad_new: ' "$work/read.err")" = 1 ] ||
  { cat "$work/read.err"; fail "read: one error line for the bad map"; }
"$tool" read --data-dir "$work/data" no_such_key >/dev/null 2>&1
[ $? = 2 ] || fail "read of an unknown key is not a usage error"

# A malformed file is a failed fetch: the compiled defaults.
echo '{"dd_starting_attempts":' >"$work/data/remote-config.json"
"$tool" read --data-dir "$work/data" dd_starting_attempts >"$work/read" 2>"$work/read.err" || fail "read, malformed"
[ "$(cat "$work/read")" = 3 ] || fail "read, malformed: $(cat "$work/read")"
[ "$(grep -c 'Firebase - Fetching failed. Retrying in 30 seconds' "$work/read.err")" = 1 ] || fail "the fetch warning"

# A changed table no longer matches the compiled one; a split group is named.
cp -r "$src/data/Remote" "$work/Remote"
sed -i 's/^career,numberOfPlayers,career_number_of_players,int,4,/career,numberOfPlayers,career_number_of_players,int,5,/' \
  "$work/Remote/RemoteSettings.csv"
"$tool" generate --check "$work/Remote" --out "$src/src/foundation/remote/RemoteSettingsTable.inc" 2>/dev/null
[ $? = 1 ] || fail "--check passes a changed table"
"$tool" generate "$work/Remote" --out "$work/table.inc" || fail "generate to a file"
grep -qF 'X(numberOfPlayers, IntProperty, ("career_number_of_players", 5))' "$work/table.inc" || fail "the changed row"
printf 'global,abTest3,global_ab_test_3,text,,later\n' >>"$work/Remote/RemoteSettings.csv"
"$tool" generate "$work/Remote" --out "$work/table.inc" 2>"$work/err"
[ $? = 1 ] && grep -q 'group "global" is split' "$work/err" || { cat "$work/err"; fail "a split group"; }
echo OK

#!/usr/bin/env bash
# The stored notifications across a start into the main menu: an entry still to come is kept
# (written back in UTC) and handed to the device with its title and intent, one already past is
# dropped; the older local time form still reads; the device's file holds the channel's
# schedulings; a launch intent is named in the log.
#   glimra_notifications.sh GLIMRA DATA_DIR STARTUP_FIXTURES WORKDIR
# When STARTUP_FIXTURES has accept_terms.txt, each start runs it (--input) so a fresh folder
# gets past the terms.
set -u
glimra="$1"
data="$2"
fixtures="$3"
work="$4"
. "$(dirname "$0")/common.sh"
fresh "$work"
terms=()
[ -f "$fixtures/accept_terms.txt" ] && terms=(--input "$fixtures/accept_terms.txt")

start() {  # start FOLDER NAME [flags...]: one headless start into the main menu
  local d="$1" name="$2"
  shift 2
  run_exits "$name" 0 "$glimra" --headless --data-dir "$d" --content-dir "$data" "${terms[@]}" --frames 900 "$@"
  grep -q main_menu_opened "$d/analytics.jsonl" 2>/dev/null || fail "$name never reached the main menu"
}

D="$work/D"
mkdir -p "$D"
cat >"$D/notifications.glmx" <<'JSON'
{"notifications":[
 {"id":"a","localTime":"2099-01-01T10:00:00Z","text":"Your daily dash is ready","intent":"dailyDash"},
 {"id":"b","localTime":"2000-01-01T10:00:00Z","text":"Long gone","intent":"dailyDash"}]}
JSON
# An hour east of UTC: the file keeps the instant in UTC, the device shows it at local time.
TZ=CET-1 start "$D" stored
[ "$(jq -r '.notifications[].id' "$D/notifications.glmx")" = a ] ||
  fail "the stored list after the start: $(jq -c . "$D/notifications.glmx")"
[ "$(jq -r '.notifications[0].localTime' "$D/notifications.glmx")" = 2099-01-01T10:00:00Z ] ||
  fail "the entry's time was not written back in UTC: $(jq -c . "$D/notifications.glmx")"
[ "$(jq -r '.[]|.title+" "+.intent' "$D/device-notifications.json")" = "Glimra dailyDash" ] ||
  fail "the device holds: $(jq -c . "$D/device-notifications.json")"
[ "$(jq -r '.[0]|.channel+" "+.smallIcon+" "+.time' "$D/device-notifications.json")" = \
  "reminders-channel icon_0 2099-01-01T11:00:00" ] ||
  fail "the device's scheduling: $(jq -c '.[0]' "$D/device-notifications.json")"
grep -q $'^\t"notifications"' "$D/notifications.glmx" || fail "the list is not written tab-indented"

# The stand-in's older local form still reads; the next write uses the new one.
O="$work/old"
mkdir -p "$O"
printf '{"notifications":[{"id":"mod-box-1-ready","localTime":"2099-03-01T08:30:00.0000000","text":"Ready","intent":"modBoxes"}]}' \
  >"$O/notifications.glmx"
TZ=UTC start "$O" old
[ "$(jq -r '.[]|.intent+" "+.time' "$O/device-notifications.json")" = "modBoxes 2099-03-01T08:30:00" ] ||
  fail "the older form's entry on the device: $(jq -c . "$O/device-notifications.json" 2>&1)"

# An unreadable list is kept aside, and the start still reaches the menu.
U="$work/unreadable"
mkdir -p "$U" && printf '{"notifications": [' >"$U/notifications.glmx"
start "$U" unreadable
[ "$(cat "$U/notifications.glmx.unreadable")" = '{"notifications": [' ] || fail "the unreadable list was not kept aside"
grep -q "is unreadable" "$work/unreadable.err" || fail "the unreadable list was not reported"

# A start from a notification names its intent.
I="$work/intent"
start "$I" intent --intent dailyDash
grep -qF "Opened from a notification with the intent dailyDash" "$work/intent.err" ||
  fail "the launch intent is not in the log"
echo "notifications: stored, rebuilt and handed to the device"

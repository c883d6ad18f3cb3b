#!/usr/bin/env bash
# glimra-icons writes the shipped icon atlas byte for byte from its SVG sources, and refuses a
# list that names a missing file or a sprite twice.
#   icons_regenerate.sh GLIMRA_ICONS DATA_DIR WORKDIR
set -euo pipefail
tool=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
"$tool" "$data/UI/Icons" "$work/Icons.png" "$work/Icons.json" > /dev/null
cmp "$data/UI/Icons.png" "$work/Icons.png" || { echo "FAIL: data/UI/Icons.png differs from what glimra-icons writes" >&2; exit 1; }
cmp "$data/UI/Icons.json" "$work/Icons.json" || { echo "FAIL: data/UI/Icons.json differs from what glimra-icons writes" >&2; exit 1; }
echo "icons regenerate exactly"

# The notifications' small icons are their own atlas, drawn by the same tool.
"$tool" "$data/Notifications/Icons" "$work/NotificationIcons.png" "$work/NotificationIcons.json" > /dev/null
cmp "$data/Notifications/NotificationIcons.png" "$work/NotificationIcons.png" || { echo "FAIL: data/Notifications/NotificationIcons.png differs from what glimra-icons writes" >&2; exit 1; }
cmp "$data/Notifications/NotificationIcons.json" "$work/NotificationIcons.json" || { echo "FAIL: data/Notifications/NotificationIcons.json differs from what glimra-icons writes" >&2; exit 1; }
grep -q '"name": "icon_0"' "$work/NotificationIcons.json" || { echo "FAIL: no small icon icon_0" >&2; exit 1; }
echo "notification icons regenerate exactly"

mkdir -p "$work/bad"
cp "$data/UI/Icons/pause.svg" "$work/bad/"
printf 'pause,pause.svg,64\npause,pause.svg,32\n' > "$work/bad/icons.csv"
if "$tool" "$work/bad" "$work/bad.png" "$work/bad.json" 2> "$work/bad.err" > /dev/null; then
  echo "FAIL: a sprite listed twice was accepted" >&2; exit 1
fi
grep -q 'the sprite "pause" is listed twice' "$work/bad.err" || { echo "FAIL: $(cat "$work/bad.err")" >&2; exit 1; }
printf 'gone,gone.svg,64\n' > "$work/bad/icons.csv"
if "$tool" "$work/bad" "$work/bad.png" "$work/bad.json" 2> /dev/null > /dev/null; then
  echo "FAIL: a missing SVG was accepted" >&2; exit 1
fi
printf 'up,../pause.svg,64\n' > "$work/bad/icons.csv"
if "$tool" "$work/bad" "$work/bad.png" "$work/bad.json" 2> /dev/null > /dev/null; then
  echo "FAIL: a file outside the source folder was accepted" >&2; exit 1
fi
[ ! -e "$work/bad.png" ] || { echo "FAIL: a refused list wrote an atlas" >&2; exit 1; }
echo "a broken icon list is refused"

#!/usr/bin/env bash
# The developer scene and widgets menus, one check a call:
#   scene    the background's line after each of Rider, Tier2, Gloves, AllSleds and Cover
#   lowend   a 1000 MB device gets the low-end scene
#   holiday  a running "holiday" event gets its own scene
#   picture  after Rider the sled and rider are drawn: their region differs from the same view
#            with the sleds put out of view
#   widgets  a swipe, a nation chosen by pad, a short name, a count, a page dragged and a scrub
#            bar clicked, printed with every other widget's line; the nation's three steps
#            alone play one click sound
#   drags    a swipe, a snapping drag, the two-axis slider's knob, a pull that refreshes, the
#            triangle button pressed inside and outside its outline, the attention animation
#            started
#   glimra_dev_scene.sh CHECK GLIMRA REGION_DIFF CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 regiondiff=$3 content=$4 fixtures=$5 work=$6
source "$(dirname "$0")/common.sh"
fresh "$work"

# Each run NAME on a fresh data folder of its own, $work/NAME-data.
game=("$glimra" --headless --content-dir "$content")
# lines NAME PREFIX: the lines of the run's output starting with PREFIX.
lines() { grep "^$2" "$work/$1.out" || true; }
expect() {
  diff <(cat) <(lines "$1" "$2") >"$work/$1.diff" || fail "$1 printed other lines (- expected, + printed):
$(cat "$work/$1.diff")"
  echo "ok: $1"
}

case "$check" in
scene)
  run scene --data-dir "$work/scene-data" --dev-menu DevSceneMenu --input "$fixtures/scene.txt"
  expect scene background <<'OUT'
background MenuBackground_Winter tier 1 view bikeAndRider done sleds 1 rider shown covered 0
background MenuBackground_Winter tier 2 view bikes done sleds 1 rider hidden covered 0
background MenuBackground_Winter tier 2 view gloves done sleds 1 rider hidden covered 0
background MenuBackground_Winter tier 2 view gloves done sleds 10 rider hidden covered 0
background MenuBackground_Winter tier 2 view gloves done sleds 10 rider hidden covered 1
OUT
  ;;
lowend)
  run lowend --data-dir "$work/lowend-data" --device-memory 1000 --dev-menu DevSceneMenu --input "$fixtures/scene_view.txt"
  first=$(lines lowend background | head -n1)
  [ "$first" = "background MenuBackground_LowEndDevice tier 1 view bikeAndRider done sleds 1 rider shown covered 0" ] ||
    fail "lowend: $first"
  echo "ok: lowend"
  ;;
holiday)
  mkdir -p "$work/holiday-data"
  cat >"$work/holiday-data/remote-config.json" <<'JSON'
{"current_event_name": "holiday", "current_event_start_date": "2020-01-01 00:00",
 "current_event_end_date": "2099-12-31 23:59"}
JSON
  run holiday --data-dir "$work/holiday-data" --dev-menu DevSceneMenu --input "$fixtures/scene_view.txt"
  first=$(lines holiday background | head -n1)
  [ "$first" = "background MenuBackground_Holiday tier 1 view bikeAndRider done sleds 1 rider shown covered 0" ] ||
    fail "holiday: $first"
  echo "ok: holiday"
  ;;
picture)
  run rider --data-dir "$work/rider-data" --dev-menu DevSceneMenu --input "$fixtures/scene_rider.txt" --frames 240 --screenshot "$work/rider.png"
  run nosleds --data-dir "$work/nosleds-data" --dev-menu DevSceneMenu --input "$fixtures/scene_nosleds.txt" --frames 240 --screenshot "$work/nosleds.png"
  png_ok "$work/rider.png" || fail "no picture: $work/rider.png"
  png_ok "$work/nosleds.png" || fail "no picture: $work/nosleds.png"
  # The middle of the screen, right of the menu's buttons: where sled and rider stand.
  differ=$("$regiondiff" "$work/rider.png" "$work/nosleds.png" 420 120 1180 660 24)
  [ "$differ" -ge 2000 ] || fail "picture: only $differ pixels differ without the sleds"
  echo "ok: picture ($differ pixels differ)"
  ;;
widgets)
  run widgets --data-dir "$work/widgets-data" --dev-menu DevWidgetsMenu --input "$fixtures/widgets.txt"
  for want in "widget SwipeButton Left" "widget NationSelector AF" "widget InputValidator textTooShort" \
    "widget NumberCounter 1,000"; do
    grep -qxF "$want" "$work/widgets.out" || fail "widgets: no \"$want\" in: $(cat "$work/widgets.out")"
  done
  # Every widget prints a line at each of the two prints.
  for name in SwipeButton NationSelector InputValidator NumberCounter BikePowerSelector NormalizedButton \
    MenuToggle ToggleButton TabSwitcher LanguageSelector DropdownArrow CheckWidget SearchBar PageScrollView \
    ScrollDots TimedAutoScroll PaginationDots LoadMoreHelper SwipeControl SwipeSnapping Slider2D ScrubBarTimer \
    ScrollRectNoClickDrag ExtendedButton ClickableDisabledButton ButtonTintText ButtonTextColor \
    TabButtonWithIcon ResponsiveButton MultiToggle ListItemOptionClicker NotificationCenterButton ZarnFontUtil \
    ButtonUsePolygonCollider AnnouncementButtonAnimations; do
    n=$(grep -c "^widget $name ." "$work/widgets.out" || true)
    [ "$n" -eq 2 ] || fail "widgets: $n lines for $name in: $(cat "$work/widgets.out")"
  done
  # The drag turns the page and its dots; the click on the scrub bar shows its time; the
  # automatic pages turn once in four seconds.
  expect widgets "widget \(PageScrollView\|ScrollDots\|TimedAutoScroll\|ScrubBarTimer\) " <<'OUT'
widget PageScrollView 0
widget ScrollDots 0
widget TimedAutoScroll 0
widget ScrubBarTimer empty
widget PageScrollView 1
widget ScrollDots 1
widget TimedAutoScroll 1
widget ScrubBarTimer 05 : 00
OUT
  run sound --data-dir "$work/sound-data" --dev-menu DevWidgetsMenu --input "$fixtures/nation_pad.txt" --audio-log "$work/sound.jsonl"
  clicks=$(grep -c '"UI_interaction_general"' "$work/sound.jsonl" || true)
  [ "$clicks" -eq 1 ] || fail "sound: $clicks click sounds: $(grep -v volume "$work/sound.jsonl")"
  echo "ok: sound"
  ;;
drags)
  run drags --data-dir "$work/drags-data" --dev-menu DevWidgetsMenu --input "$fixtures/widgets_drags.txt"
  expect drags "widget \(SwipeControl\|SwipeSnapping\|Slider2D\|LoadMoreHelper\|ButtonUsePolygonCollider\|AnnouncementButtonAnimations\) " <<'OUT'
widget LoadMoreHelper pulled 0.00 refreshes 0
widget SwipeControl 0.00
widget SwipeSnapping none
widget Slider2D 0.25,0.75
widget ButtonUsePolygonCollider 0
widget AnnouncementButtonAnimations stopped
widget LoadMoreHelper pulled 1.00 refreshes 1
widget SwipeControl -99.50
widget SwipeSnapping drag
widget Slider2D 1.00,0.00
widget ButtonUsePolygonCollider 1
widget AnnouncementButtonAnimations running
OUT
  ;;
*)
  fail "unknown check $check"
  ;;
esac

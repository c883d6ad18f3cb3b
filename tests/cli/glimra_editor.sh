#!/usr/bin/env bash
# The track editor opened by `glimra --dev-editor FILE` on the one-lap fixture (points 0, 10, ...
# 60), driven as a player drives it, one check a call:
#   edit     a finger selects 20-30, Ctrl+X cuts it, Ctrl+Z undoes, Ctrl+Shift+Z redoes; the
#            draft's file then holds the same points as glimra-trackedit's cut of 20-30
#   handles  the curve tool's left control pulled down: one change, the points outside the
#            selection where they were and those inside moved; the view toggle round its three
#            views; plus and minus held to the zoom limits 2 and 100
#   keys     Z alone, Shift+Z and Ctrl+X without a selection do nothing, nor does the right Ctrl;
#            A and D pick the scale and curve tools
#   counters after 1000 soft earned, the top bar's soft counter climbs from 0 to the wallet's
#            amount in 0.5 s and never falls
#   leave    after an edit the home button asks about the unnamed track: Cancel stays, No
#            leaves to the main menu
#   export   a typed name with "/" and ".." exports one ".trk" inside ZarnothTemp, shared once;
#            three characters keep Save disabled
#   picture  zoomed out to 100, the 240th frame: red left of x 0, green from 60, the packed grey
#            between (the seams, under a pixel wide at this zoom, are the colour table's test's)
#   publish  publishing a draft never modified is refused with the error alert
#   sides    the selection's right side handle moves that side on the 0.2 grid; the finish
#            marker snaps onto the lap's end within 1 and is held to 0.9 of a lap, each saved
#   scale    the scale tool's right handle squeezes 20-30 to nothing: the trash can shows while
#            held, the release leaves a lap of 50, Ctrl+Z one of 60; on a flat selection the up
#            handle does nothing
#   whoops   the whoops tool's values as they start; its wave applied over 20-30 keeps a point
#            every 0.9 or closer, each within 0.401 of the track, above and below it; Ctrl+Z
#            brings the track's points back
#   draw     a freehand stroke begun just above the track: one change; the stroke's points on
#            the 0.2 grid along the finger's line moved down by the start's offset
#   material the material mode paints 20-30 ice (the point at 20 up to the one before 30), the
#            top bar's undo and redo take it back and paint it again
#   props    the props button shows the locked alert; with --dev-unlock it opens the props
#            mode, a spawned prop turned by its rotation handle to its right is saved at 90 degrees
#   lapstart the lap's start marker pulled towards the end stops at a lap of 30; Ctrl+Z brings
#            the lap of 60 back
#   terrain  on the cliff fixture a selection over the cliff shows one levelling button; each tap
#            levels its step as one change, and after two no neighbouring points form a cliff
#   tooltips the view toggle's tools-and-tooltips view shows the hint of every button on screen,
#            the next view none
#   sled     the top bar's sled button opens the sled choice; tier 7 with epic parts is taken
#            whole for recording runs
#   glimra_editor.sh CHECK GLIMRA TRACKEDIT USERDATA PNG_COUNT CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
check=$1 glimra=$2 trackedit=$3 userdata=$4 count=$5 content=$6 fixtures=$7 work=$8
source "$(dirname "$0")/common.sh"
fresh "$work"

lap="$fixtures/lap.data.glmx"
game=("$glimra" --headless --content-dir "$content")
# editor NAME: the editor on the fixture (or $track) with scripts/NAME.txt, its data folder
# $work/NAME-data.
editor() {
  run "$1" --data-dir "$work/$1-data" --dev-editor "${track:-$lap}" --input "$fixtures/scripts/$1.txt" "${@:2}"
}
# exactly NAME: the run printed exactly the lines given on stdin.
exactly() {
  diff <(cat) "$work/$1.out" >"$work/$1.diff" || fail "$1 printed other lines (- expected, + printed):
$(cat "$work/$1.diff")"
  echo "ok: $1"
}
# draft NAME: the one draft file of the run's data folder.
draft() {
  local files
  files=$(find "$work/$1-data" -path '*/Drafts/*' -type f ! -name 'manifest*')
  [ "$(echo "$files" | grep -c .)" -eq 1 ] || fail "$1: not one draft file: $files"
  echo "$files"
}
# line TOOL VIEW SELECTION ZOOM POINTS LAP SAVES UNDO REDO: the editor's line, its counters at a new
# player's 100 soft and 10 hard (counted up by 0.5 s).
line() { echo "editor mode Sculpt tool $1 view $2 selection $3 zoom $4 points $5 lap $6 laps 1 offset -5 saves $7 undo $8 redo $9 soft 100 hard 10 drag none trash hidden"; }

case "$check" in
edit)
  editor edit
  exactly edit <<OUT
$(line Curve Tools none 20.25 7 60 0 0 0)
$(line Curve Tools "20 30 onlap 0" 20.25 7 60 0 0 0)
$(line Curve Tools "19.8 20.2 onlap 0" 20.25 7 50 1 1 0)
$(line Curve Tools "20 30 onlap 0" 20.25 7 60 2 0 1)
$(line Curve Tools "20 20 onlap 0" 20.25 7 50 3 1 0)
OUT
  "$trackedit" apply "$lap" "$fixtures/ops/cut.json" "$work/C.glmx"
  "$trackedit" points "$work/C.glmx" >"$work/C.points"
  "$trackedit" points "$(draft edit)" >"$work/draft.points"
  diff "$work/C.points" "$work/draft.points" >/dev/null ||
    fail "the draft's points differ from the cut's: $(diff "$work/C.points" "$work/draft.points")"
  echo "ok: the draft holds the cut track"
  ;;
handles)
  editor handles
  exactly handles <<OUT
$(line Curve Tools "20 30 onlap 0" 20.25 21 60 1 1 0)
$(line Curve ToolsAndTooltips "20 30 onlap 0" 20.25 21 60 1 1 0)
$(line Curve Minimalistic "20 30 onlap 0" 20.25 21 60 1 1 0)
$(line Curve Tools "20 30 onlap 0" 20.25 21 60 1 1 0)
$(line Curve Tools "20 30 onlap 0" 2 21 60 1 1 0)
$(line Curve Tools "20 30 onlap 0" 100 21 60 1 1 0)
OUT
  "$trackedit" points "$lap" >"$work/L.points"
  "$trackedit" points "$(draft handles)" >"$work/bent.points"
  # Outside 19.8-30.2 every point stands where it stood; inside, between the ends, none does.
  awk 'NR == FNR { if ($1 != "lap") at[$1] = $2; next }
       $1 == "lap" { next }
       $1 + 0 < 19.8 || $1 + 0 > 30.2 { if (!($1 in at) || at[$1] != $2) { print "moved " $0; bad = 1 } ; next }
       $1 + 0 > 20 && $1 + 0 < 30 { inside++; if (($1 in at) && at[$1] == $2) { print "kept " $0; bad = 1 } }
       END { if (!inside) { print "no point inside"; bad = 1 } ; exit bad }' \
    "$work/L.points" "$work/bent.points" >"$work/compare.txt" ||
    fail "the bend changed the wrong points: $(cat "$work/compare.txt")"
  echo "ok: the bend moved only the points inside the selection"
  ;;
keys)
  editor keys
  exactly keys <<OUT
$(line Curve Tools none 20.25 7 60 0 0 0)
$(line Curve Tools "20 30 onlap 0" 20.25 7 60 0 0 0)
$(line Scale Tools "20 30 onlap 0" 20.25 7 60 0 0 0)
$(line Curve Tools "20 30 onlap 0" 20.25 7 60 0 0 0)
OUT
  ;;
counters)
  "$userdata" wallet "$work/counters-data" earn soft 1000 >/dev/null
  wallet=$("$userdata" wallet "$work/counters-data" show | awk '$1 == "soft" { print $2 }')
  [ -n "$wallet" ] || fail "no soft amount in: $("$userdata" wallet "$work/counters-data" show)"
  editor counters
  awk '{ for (i = 1; i < NF; i++) if ($i == "soft") print $(i + 1) }' "$work/counters.out" >"$work/soft.txt"
  [ "$(wc -l <"$work/soft.txt")" -eq 21 ] || fail "not 21 prints: $(cat "$work/counters.out")"
  [ "$(head -n1 "$work/soft.txt")" = 0 ] || fail "the count does not start at 0: $(tr '\n' ' ' <"$work/soft.txt")"
  [ "$(tail -n1 "$work/soft.txt")" = "$wallet" ] || fail "the count ends short of $wallet: $(tr '\n' ' ' <"$work/soft.txt")"
  awk -v w="$wallet" 'NR > 1 && $1 < last { bad = 1 } $1 > 0 && $1 < w { between = 1 } { last = $1 }
       END { exit bad || !between }' "$work/soft.txt" ||
    fail "the count falls or jumps: $(tr '\n' ' ' <"$work/soft.txt")"
  echo "ok: the soft counter climbs from 0 to $wallet"
  ;;
leave)
  editor leave
  exactly leave <<OUT
menus MainMenu MenuStash | popups AlertPopup
result AlertPopup 8
menus MainMenu MenuStash | popups
$(line Curve Tools "19.8 20.2 onlap 0" 20.25 7 50 1 1 0)
result AlertPopup 4
menus MainMenu | popups
editor none
OUT
  ;;
export)
  editor export
  exactly export <<'OUT'
menus MainMenu MenuStash | popups
OUT
  shares="$work/export-data/share.jsonl"
  [ "$(wc -l <"$shares")" -eq 1 ] || fail "not one share: $(cat "$shares")"
  file=$(jq -r '.files[0]' "$shares")
  case "$file" in *.trk) ;; *) fail "the shared file does not end .trk: $file" ;; esac
  case "$file" in */* | .. | .) fail "the shared file's name leaves its folder: $file" ;; esac
  [ -s "$work/export-data/ZarnothTemp/$file" ] || fail "no $file inside ZarnothTemp: $(ls -R "$work/export-data")"
  [ -s "$work/export-data/share/$file" ] || fail "no shared copy of $file"
  echo "ok: one .trk inside ZarnothTemp, shared"
  editor shortname
  exactly shortname <<'OUT'
menus MainMenu MenuStash | popups EditorTrackNamePopup
OUT
  [ ! -e "$work/shortname-data/share.jsonl" ] || fail "a three-character name was shared"
  echo "ok: three characters keep Save disabled"
  ;;
picture)
  editor zoomout --frames 240 --screenshot "$work/e.png"
  # pixels NAME MIN X Y W H R G B: at least MIN pixels (0: none) within 30 of the colour.
  pixels() {
    local n lo=()
    for c in "${@:7:3}"; do lo+=($((c > 30 ? c - 30 : 0)) $((c + 30 > 255 ? 255 : c + 30))); done
    n=$("$count" "$work/e.png" "${lo[@]}" "$3" "$4" "$5" "$6")
    if [ "$2" -eq 0 ]; then [ "$n" -eq 0 ] || fail "$1: $n pixels"; else [ "$n" -ge "$2" ] || fail "$1: $n pixels"; fi
  }
  # At half height 100 centred on the lap, world x 0 is near pixel 532 and 60 near 748; the
  # surface lies about 360 pixels from the top.
  pixels "red left of the start" 100 0 330 525 60 255 0 0
  pixels "red past the start" 0 540 330 740 60 255 0 0
  pixels "green past the last lap" 100 755 330 525 60 0 255 0
  pixels "green before the end" 0 0 330 740 60 0 255 0
  pixels "packed grey on the lap" 100 540 330 200 60 217 217 217
  echo "ok: red before the start, green after the lap, packed grey between"
  ;;
sides)
  editor sides
  line() { echo "editor mode Sculpt tool Curve view Tools selection 20 34.6 onlap 0 zoom 20.25 points 7 lap 60 laps 1 offset $1 saves $2 undo 0 redo 0 soft 100 hard 10 drag none trash hidden"; }
  exactly sides <<OUT
$(line -5 0)
$(line 0 1)
$(line -54 2)
OUT
  ;;
scale)
  editor scale
  exactly scale <<OUT
$(line Scale Tools "20 20 onlap 0" 20.25 7 60 0 0 0 | sed 's/drag none trash hidden/drag HUDSculptScaleToolHandle trash shown/')
$(line Scale Tools "20 20 onlap 0" 20.25 7 50 1 1 0)
$(line Scale Tools "20 30 onlap 0" 20.25 7 60 2 0 1)
OUT
  # The hidden handle takes no touch: the finger lands on the track and selects there.
  track="$fixtures/flat.data.glmx" editor scaleflat
  exactly scaleflat <<OUT
$(line Scale Tools "25 25 onlap 0" 20.25 7 60 0 0 0)
OUT
  ;;
whoops)
  editor whoops
  exactly whoops <<OUT
whoops amplitude 0.4 period 3.5 noise 0 offset 0 fades 0 0 max 0.4875
$(line Whoops Tools "20 30 onlap 0" 20.25 20 60 1 1 0)
OUT
  "$trackedit" points "$(draft whoops)" >"$work/wave.points"
  # h(x) between 20 and 30: the fixture's curve from (20, 0.4) to (30, 2), flat handles of 3.
  awk 'function h(x, lo, hi, t, u, i) {
         lo = 0; hi = 1
         for (i = 0; i < 60; i++) { t = (lo + hi) / 2; u = 1 - t
           if (u^3 * 20 + 3 * u^2 * t * 23 + 3 * u * t^2 * 27 + t^3 * 30 < x) lo = t; else hi = t }
         t = (lo + hi) / 2; u = 1 - t
         return (u^3 + 3 * u^2 * t) * 0.4 + (3 * u * t^2 + t^3) * 2 }
       $1 == "lap" || $1 + 0 < 20 || $1 + 0 > 30 { next }
       { x = $1 + 0; d = $2 - h(x)
         if (d > 0.401 || d < -0.401) { print "far from the track: " $0; bad = 1 }
         if (last && x - last > 0.9) { print "a gap before " x; bad = 1 }
         if (x < 20.05) next
         if (d > 0.3) up = 1; if (d < -0.3) down = 1; last = x }
       END { if (!up || !down) { print "not above and below the track"; bad = 1 }
             if (last < 29.1) { print "the wave ends at " last; bad = 1 }
             exit bad }' "$work/wave.points" >"$work/wave.txt" ||
    fail "the wave is not the default whoops on the track: $(cat "$work/wave.txt")"
  echo "ok: the wave over 20-30 within 0.401 of the track, a point every 0.9"
  editor whoopsundo
  "$trackedit" points "$lap" >"$work/L.points"
  "$trackedit" points "$(draft whoopsundo)" >"$work/undone.points"
  diff "$work/L.points" "$work/undone.points" >"$work/undone.diff" ||
    fail "undo left other points than the fixture's: $(cat "$work/undone.diff")"
  echo "ok: Ctrl+Z brings the track's points back"
  ;;
draw)
  editor draw
  awk '{ for (i = 1; i < NF; i++) if ($i == "undo") print $(i + 1) }' "$work/draw.out" >"$work/undo.txt"
  [ "$(cat "$work/undo.txt")" = 1 ] || fail "not one change: $(cat "$work/draw.out")"
  "$trackedit" points "$(draft draw)" >"$work/stroke.points"
  # The finger's line from (22, 0.6314) to (28, 4.8186), moved down by 0.05. The stroke's first
  # point comes with the first move (22.4); the track's own point 0.2 before it is left out.
  awk '$1 == "lap" || $1 + 0 < 22.3 || $1 + 0 > 27.8 { next }
       { x = $1 + 0; n++
         g = x / 0.2; if (g - int(g + 0.5) > 0.001 || int(g + 0.5) - g > 0.001) { print "off the grid: " $0; bad = 1 }
         y = 0.6314 + (x - 22) * (4.8186 - 0.6314) / 6 - 0.05
         if ($2 - y > 0.1 || y - $2 > 0.1) { print "off the line: " $0 " (line " y ")"; bad = 1 } }
       END { if (n < 2) { print "no stroke between 22.2 and 27.8"; bad = 1 }; exit bad }' \
    "$work/stroke.points" >"$work/stroke.txt" || fail "the stroke is not the finger's line: $(cat "$work/stroke.txt")"
  echo "ok: one change, the stroke on the grid along the finger's line 0.05 down"
  ;;
material)
  editor material
  exactly material <<OUT
$(line Material Tools "20 30 onlap 0" 20.25 9 60 1 1 0 | sed 's/mode Sculpt/mode Material/')
$(line Material Tools "20 30 onlap 0" 20.25 7 60 2 0 1 | sed 's/mode Sculpt/mode Material/')
$(line Material Tools "20 30 onlap 0" 20.25 9 60 3 1 0 | sed 's/mode Sculpt/mode Material/')
OUT
  "$trackedit" points "$lap" >"$work/L.points"
  "$trackedit" points "$(draft material)" >"$work/painted.points"
  # Every point of the fixture where it was, Ice at 20 and its own material elsewhere; the change's
  # margins add points 0.2 outside the selection, on the same curve and material.
  awk 'NR == FNR { if ($1 != "lap") { y[$1] = $2; m[$1] = ($1 == 20 ? "Ice" : $3) } ; next }
       $1 == "lap" { next }
       $1 in y { seen[$1] = 1; if ($2 != y[$1] || $3 != m[$1]) { print "changed " $0; bad = 1 } ; next }
       $1 != 19.8 && $1 != 30.2 || $3 != "Packed" { print "added " $0; bad = 1 }
       END { for (x in y) if (!(x in seen)) { print "lost " x; bad = 1 } ; exit bad }' \
    "$work/L.points" "$work/painted.points" >"$work/painted.txt" ||
    fail "not the fixture with ice from 20 to 30: $(cat "$work/painted.txt")"
  echo "ok: ice from 20 up to the point before 30, the rest as in the fixture"
  ;;
props)
  editor propslocked
  exactly propslocked <<OUT
menus MainMenu MenuStash | popups AlertPopup
$(line Curve Tools none 20.25 7 60 0 0 0)
OUT
  editor props --dev-unlock
  awk '{ for (i = 1; i < NF; i++) if ($i == "mode") print $(i + 1) }' "$work/props.out" >"$work/modes.txt"
  [ "$(tr '\n' ' ' <"$work/modes.txt")" = "Props Props " ] || fail "not the props mode: $(cat "$work/props.out")"
  "$trackedit" points "$(draft props)" >"$work/props.points"
  awk '$1 == "prop" { n++; r = $5 } END { exit !(n == 1 && r > 1.5698 && r < 1.5718) }' "$work/props.points" ||
    fail "not one prop turned to 1.5708: $(grep prop "$work/props.points")"
  echo "ok: the locked alert; unlocked, the prop saved at 1.5708"
  ;;
lapstart)
  editor lapstart
  # field NAME: that field of each printed line.
  field() { awk -v f="$1" '{ for (i = 1; i < NF; i++) if ($i == f) printf "%s ", $(i + 1) } END { print "" }' "$work/lapstart.out"; }
  [ "$(field lap)" = "30 60 " ] || fail "the lap is not 30, then 60: $(cat "$work/lapstart.out")"
  [ "$(field undo)" = "1 0 " ] || fail "not one change undone: $(cat "$work/lapstart.out")"
  "$trackedit" points "$lap" >"$work/L.points"
  "$trackedit" points "$(draft lapstart)" >"$work/restored.points"
  diff "$work/L.points" "$work/restored.points" >"$work/restored.diff" ||
    fail "undo left other points than the fixture's: $(cat "$work/restored.diff")"
  echo "ok: the lap held at 30, undone back to the fixture's 60"
  ;;
terrain)
  track="$fixtures/cliff.data.glmx" editor terrain
  exactly terrain <<OUT
terrain 1 20.2
terrain 1 20.1
$(line Curve Tools "10 30 onlap 0" 20.25 10 59.6 1 1 0)
terrain 0
$(line Curve Tools "10 30 onlap 0" 20.25 10 59.4 2 2 0)
OUT
  # No two neighbouring points of the saved draft are a cliff (a rise over 3 a unit, or 0.3 within
  # 0.1).
  "$trackedit" points "$(draft terrain)" | awk '
    $1 == "lap" { next }
    NR > 1 { dx = $1 - x; dy = $2 - y; if (dx < 0) dx = -dx; if (dy < 0) dy = -dy
             if ((dx < 0.1 && dy >= 0.3) || (dx >= 0.1 && dy / dx > 3)) { print "cliff at " x; bad = 1 } }
    { x = $1; y = $2 }
    END { exit bad }' >"$work/cliffs.txt" || fail "the draft keeps a cliff: $(cat "$work/cliffs.txt")"
  echo "ok: two taps levelled the cliff"
  ;;
tooltips)
  editor tooltips
  shown=$(grep -c '^tooltip ' "$work/tooltips.out" || true)
  for hint in "CopyButton Copy the selection" "CurveToolButton Bend the selection" "HomeButton Leave the editor" \
    "UndoButton Undo the last change" "GarageButton Pick the sled for your runs" "ViewToggle Tools, hints or a clear view"; do
    grep -qx "tooltip $hint" "$work/tooltips.out" || fail "no hint \"$hint\": $(cat "$work/tooltips.out")"
  done
  # The material and props panels are hidden in the sculpt mode, and so are their hints.
  ! grep -q '^tooltip \(SnowButton\|SpawnPropButton\)' "$work/tooltips.out" || fail "a hidden panel's hint shows"
  [ "$(tail -n 1 "$work/tooltips.out")" = "tooltips none" ] || fail "the minimalistic view shows hints"
  [ "$shown" -eq 25 ] || fail "not the 25 hints of the sculpt mode's buttons: $shown"
  echo "ok: $shown hints, then none"
  ;;
sled)
  editor sled
  sed -n 1p "$work/sled.out" | grep -qx "sled none" || fail "a sled was chosen before the choice"
  sed -n 2p "$work/sled.out" | grep -q "^sled tier 7 engine Epic track Epic power [0-9]*$" ||
    fail "not the tier-7 epic sled: $(cat "$work/sled.out")"
  sed -n 3p "$work/sled.out" | grep -qx "menus MainMenu MenuStash | popups" || fail "the choice stayed open"
  echo "ok: tier 7 with epic parts chosen"
  ;;
publish)
  editor publish
  exactly publish <<'OUT'
menus MainMenu MenuStash | popups AlertPopup
text Title Error
text Message Edit your track before you publish it.
text Label OK
OUT
  ;;
*)
  fail "unknown check $check"
  ;;
esac

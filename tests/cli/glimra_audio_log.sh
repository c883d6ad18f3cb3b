#!/usr/bin/env bash
# --audio-log: a headless run writes JSON lines (the effects level from the settings first); a
# log that cannot be written is named in the log and fails the run (exit 1), as the other logs do.
#   glimra_audio_log.sh GLIMRA WORKDIR
set -euo pipefail
glimra=$1 work=$2
source "$(dirname "$0")/common.sh"
fresh "$work"

"$glimra" --headless --frames 30 --data-dir "$work/data" --audio-log "$work/a.jsonl" 2>"$work/run.err" >/dev/null ||
  fail "the run failed: $(cat "$work/run.err")"
[ -s "$work/a.jsonl" ] || fail "no audio log written"
jq -e . "$work/a.jsonl" >/dev/null || fail "the audio log is not JSON lines: $(cat "$work/a.jsonl")"
first=$(head -n1 "$work/a.jsonl")
[ "$(jq -r .event <<<"$first")" = volume ] && [ "$(jq -r .parameter <<<"$first")" = SfxVolume ] ||
  fail "the first line is not the effects level: $first"
# The default effects volume 0.8 is about -1.94 dB.
jq -e '.value > -1.95 and .value < -1.93' <<<"$first" >/dev/null || fail "effects level: $first"
grep -qF "Audio: headless, sounds are silent" "$work/run.err" || fail "no headless audio line: $(cat "$work/run.err")"
echo "ok: audio log"

set +e
"$glimra" --headless --frames 5 --data-dir "$work/data" --audio-log "$work/no/such/folder/a.jsonl" \
  2>"$work/bad.err" >/dev/null
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "an unwritable audio log: exit $rc, expected 1: $(cat "$work/bad.err")"
grep -qF "Audio: cannot write the audio log '$work/no/such/folder/a.jsonl'" "$work/bad.err" ||
  fail "the unwritable log is not named: $(cat "$work/bad.err")"
echo "ok: unwritable audio log"

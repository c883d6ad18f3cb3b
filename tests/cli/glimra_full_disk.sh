#!/usr/bin/env bash
# A data folder on a full disk (a tmpfs of 40 KB in a mount namespace of its own): the start
# comes up, its saves fail, and the run exits 1 saying the disk is full, as --help promises.
# Exits 77 (skipped) where no mount namespace can be made.
#   glimra_full_disk.sh GLIMRA CONTENT_DIR FIXTURES WORKDIR
set -euo pipefail
glimra=$1 content=$2 fixtures=$3 work=$4
source "$(dirname "$0")/common.sh"
fresh "$work"
mkdir -p "$work/disk"
if ! unshare -rm sh -c "mount -t tmpfs -o size=40k tmpfs '$work/disk'" 2>"$work/unshare.err"; then
  echo "skipped: no tmpfs in a mount namespace here: $(cat "$work/unshare.err")"
  exit 77
fi
rc=0
unshare -rm sh -c "mount -t tmpfs -o size=40k tmpfs '$work/disk' && exec '$glimra' --headless --data-dir '$work/disk/D' \
  --content-dir '$content' --input '$fixtures/accept_terms.txt' --frames 400" >"$work/full.out" 2>"$work/full.err" || rc=$?
[ "$rc" = 1 ] || fail "a start on a full disk exited $rc: $(tail -3 "$work/full.err")"
grep -q "No space left on device" "$work/full.err" || fail "no save met the full disk: $(tail -3 "$work/full.err")"
grep -q "The player's files could not be saved: the disk is full" "$work/full.err" ||
  fail "the failure is not said: $(tail -3 "$work/full.err")"
echo "ok: a full disk exits 1"

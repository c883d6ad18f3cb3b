#!/usr/bin/env bash
# Folders the game cannot use are refused at start with one clear line and exit code 2, before a
# frame runs: a data folder that is a file, cannot be made or is not writable, a content folder
# that is missing or does not hold the content, and a backend address that is no http URL. A
# file given as the data folder is left as it was.
#   glimra_start_refusals.sh GLIMRA WORKDIR
set -euo pipefail
glimra=$1 work=$2
# No start here gets past its checks: nothing may touch the data folder first.
export GLIMRA_TEST_ONBOARDING=keep
source "$(dirname "$0")/common.sh"
fresh "$work"

echo "the player's notes" >"$work/a-file"
mkdir -p "$work/empty-content" "$work/data"
if [ "$(id -u)" -eq 0 ]; then
  unwritable=/proc  # permission bits do not stop root; this file system takes no new files
else
  mkdir -p "$work/read-only" && chmod 0555 "$work/read-only"
  unwritable="$work/read-only"
fi

# refused NAME TEXT ARGS...
refused() {
  local name=$1 text=$2
  shift 2
  set +e
  "$glimra" --headless --frames 1 --screenshot "$work/$name.png" "$@" 2>"$work/$name.err" >/dev/null
  local rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "$name: exit $rc, expected 2: $(cat "$work/$name.err")"
  grep -qF -- "glimra: $text" "$work/$name.err" || fail "$name: the log lacks \"glimra: $text\": $(cat "$work/$name.err")"
  [ ! -e "$work/$name.png" ] || fail "$name: frames ran"
  echo "ok: $name"
}

refused data_dir_is_a_file "the data folder '$work/a-file' is not a folder (--data-dir)" --data-dir "$work/a-file"
refused data_dir_cannot_be_made "the data folder '$work/a-file/data' cannot be made" --data-dir "$work/a-file/data"
refused data_dir_not_writable "the data folder '$unwritable' is not writable" --data-dir "$unwritable"
refused content_dir_missing "the content folder '$work/nowhere' is not a folder (--content-dir)" \
  --data-dir "$work/data" --content-dir "$work/nowhere"
refused content_dir_without_content \
  "the content folder '$work/empty-content' does not hold the game's content (no Levels/levels.json) (--content-dir)" \
  --data-dir "$work/data" --content-dir "$work/empty-content"
refused backend_not_a_url "the backend address 'localhost:8080' is not a URL (want http://HOST:PORT/) (--backend)" \
  --data-dir "$work/data" --backend localhost:8080
refused backend_not_http "the backend address 'ftp://127.0.0.1/' is not an http or https URL (--backend)" \
  --data-dir "$work/data" --backend ftp://127.0.0.1/
[ "$(cat "$work/a-file")" = "the player's notes" ] || fail "the file given as the data folder was changed"
[ -z "$(ls -A "$work/data")" ] || fail "a refused start wrote into the data folder"
[ "$(id -u)" -eq 0 ] || chmod 0755 "$work/read-only"

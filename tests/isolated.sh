#!/usr/bin/env bash
# isolated.sh COMMAND...: runs one test with a HOME and XDG folders of its own, removed
# afterwards, so no test reads or writes the real player's data, cache or settings.
root="$(mktemp -d "${TMPDIR:-/tmp}/glimra-test.XXXXXX")" || exit 1
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" \
  XDG_CONFIG_HOME="$root/config" XDG_STATE_HOME="$root/state"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"
"$@"

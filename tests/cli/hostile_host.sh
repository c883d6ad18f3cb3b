#!/usr/bin/env bash
# The game against a hostile content host and a second copy of itself: a billboard picture of
# 24000x24000 pixels is refused from its header (the race finishes, one warning names it, no
# cached copy, the memory stays small), an endless billboard body is cut off at the picture's
# limit, a second game on a data folder in use refuses to start (exit 2), and 40 tools earning
# at once on one folder all count (each waits for the folder's lock).
#   hostile_host.sh GLIMRA GLIMRA_USERDATA CONTENT_DIR WORKDIR
set -euo pipefail
glimra=$1 userdata=$2 content=$3 work=$4
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
fresh "$work"

: >"$work/host.out"  # there before the host's shell opens it
python3 "$here/hostile_host.py" >>"$work/host.out" 2>&1 &
host_pid=$!
trap 'kill "$host_pid" 2>/dev/null || true' EXIT
port=""
while [ -z "$port" ]; do
  kill -0 "$host_pid" 2>/dev/null || fail "the host did not start: $(cat "$work/host.out")"
  port=$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$work/host.out")
  [ -n "$port" ] || sleep 0.1
done

# Peak memory of a finished developer race whose one billboard is the url, in kB.
race_with_billboard() {  # NAME URL
  local data="$work/$1"
  mkdir -p "$data"
  printf '{"ads_remote_billboards": "[{\\"name\\":\\"hostile\\",\\"url\\":\\"%s\\"}]"}\n' "$2" >"$data/remote-config.json"
  run_exits "$1" 0 /usr/bin/time -v -o "$work/$1.time" "$glimra" --headless --content-dir "$content" \
    --data-dir "$data" --dev-race forest_first_tracks --input hold
  grep -qE '^place [0-9]+ of [0-9]+ time ' "$work/$1.out" || fail "$1: the race did not finish: $(cat "$work/$1.out")"
  rss=$(sed -n 's/^\s*Maximum resident set size (kbytes): \([0-9]*\)$/\1/p' "$work/$1.time")
  [ -n "$rss" ] || fail "$1: no peak memory: $(cat "$work/$1.time")"
  [ "$rss" -lt 600000 ] || fail "$1: peak memory $rss kB"
}

url="http://127.0.0.1:$port/huge.png"
race_with_billboard huge "$url"
n=$(grep -c "Warning.*$url" "$work/huge.err" || true)
[ "$n" -eq 1 ] || fail "huge: $n warnings name the picture: $(grep -F "$url" "$work/huge.err")"
grep -F "$url" "$work/huge.err" | grep -qF "24000x24000, more than 4096 a side" || fail "huge: $(grep -F "$url" "$work/huge.err")"
[ -z "$(ls -A "$work/huge/ZarnothTemp/Billboards" 2>/dev/null)" ] || fail "huge: a cached copy is kept"
echo "ok: the 24000x24000 billboard is refused, the race finishes in $rss kB"

url="http://127.0.0.1:$port/endless.png"
race_with_billboard endless "$url"
grep "Warning.*$url" "$work/endless.err" | grep -qF "larger than its limit of 16777216 bytes" ||
  fail "endless: $(grep -F "$url" "$work/endless.err")"
echo "ok: the endless billboard is cut off at 16 MiB, the race finishes in $rss kB"

# The first game runs until stopped; it has written its pid into the lock file once it holds
# the lock.
"$glimra" --headless --content-dir "$content" --data-dir "$work/shared" >"$work/first.out" 2>"$work/first.err" &
first=$!
until [ "$(cat "$work/shared/.lock" 2>/dev/null)" = "$first" ]; do
  kill -0 "$first" 2>/dev/null || fail "the first game ended: $(tail -3 "$work/first.err")"
  sleep 0.1
done
set +e
"$glimra" --headless --content-dir "$content" --data-dir "$work/shared" --frames 10 >"$work/second.out" 2>"$work/second.err"
rc=$?
set -e
kill -TERM "$first" 2>/dev/null || true
wait "$first" 2>/dev/null || true
[ "$rc" -eq 2 ] || fail "the second game: exit $rc: $(tail -3 "$work/second.err")"
grep -q "is in use by another" "$work/second.err" || fail "the second game: $(cat "$work/second.err")"
echo "ok: a second game on the folder refuses: $(grep "is in use by another" "$work/second.err")"

pids=()
for _ in $(seq 40); do
  "$userdata" wallet "$work/wallet" earn soft 1 >/dev/null 2>>"$work/earn.err" &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done
[ "$failed" -eq 0 ] || fail "$failed of 40 earnings failed: $(sort -u "$work/earn.err" | head -5)"
soft=$("$userdata" wallet "$work/wallet" show | awk '$1 == "soft" {print $2}')
[ "$soft" = 40 ] || fail "40 earnings at once leave $soft"
echo "ok: 40 earnings at once leave 40"

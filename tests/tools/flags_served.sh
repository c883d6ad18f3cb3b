#!/usr/bin/env bash
# glimra-server serves the shipped nation flags under /flags/png250px/, also after the doubled
# slash a base address ending in "/" makes, and finds nothing for any name but <a-z><a-z>.png.
#   flags_served.sh GLIMRA_SERVER SOURCE_DIR WORKDIR
set -euo pipefail
server=$1 source=$2 work=$3
source "$source/tests/cli/common.sh"
fresh "$work"
start_server "$server" "$work/server.db"
base=${server_url%/}

status() { curl -s -o /dev/null -w '%{http_code}' --path-as-is "$base$1"; }

kind=$(curl -s "$base//flags/png250px/se.png" | file -)
case "$kind" in *"PNG image data, 250 x"*) ;; *) fail "//flags/png250px/se.png: $kind" ;; esac
cmp -s <(curl -s "$base/flags/png250px/se.png") "$source/data/Flags/se.png" || fail "se.png is not the shipped file"
echo "ok: a flag by both paths"

for path in "/flags/png250px/..%2Fse.png" "/flags/png250px/..%2F..%2FNations.csv" "/flags/png250px/../Flags/se.png" \
            "/flags/png250px/SE.png" "/flags/png250px/swe.png" "/flags/png250px/s.png" "/flags/png250px/se.jpg" \
            "/flags/png250px/se.png%00" "/flags/png250px/%2e%2e.png" "/flags/png250px/" "/flags/png250px/qq.png"; do
  [ "$(status "$path")" = 404 ] || fail "$path: $(status "$path"), expected 404"
done
echo "ok: anything else is not found"

# A link in the folder is not followed out of it.
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true
mkdir -p "$work/flags"
cp "$source/data/Flags/se.png" "$work/flags/se.png"
ln -s /etc/hostname "$work/flags/zz.png"
"$server" --port 0 --db "$work/server2.db" --flags "$work/flags" >"$work/server2.out" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on \([0-9]*\).*/\1/p' "$work/server2.out" | head -n1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "glimra-server --flags did not start: $(cat "$work/server2.out")"
base="http://127.0.0.1:$port"
[ "$(status /flags/png250px/se.png)" = 200 ] || fail "--flags: se.png not served"
[ "$(status /flags/png250px/zz.png)" = 404 ] || fail "--flags: a link out of the folder was followed"
if "$server" --port 0 --db "$work/server3.db" --flags "$work/nothing" >"$work/server3.out" 2>&1; then
  fail "--flags with a missing folder started"
fi
grep -q "is not a folder" "$work/server3.out" || fail "--flags missing folder: $(cat "$work/server3.out")"
echo "ok: --flags"

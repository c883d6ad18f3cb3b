#!/usr/bin/env bash
# scripts/install-deps while another apt holds the package lock: it waits and then installs,
# gives up with a clear line once the wait is over, and fails at once on any other apt error.
# apt-get, dpkg and sudo are stand-ins on PATH: nothing is installed.
#   install_deps_lock.sh INSTALL_DEPS WORKDIR
set -euo pipefail
script=$1 work=$2
source "$(dirname "$0")/common.sh"
fresh "$work"
bin="$work/bin"
mkdir -p "$bin"
# One package is missing; apt-get fails FAILS times with MESSAGE, then succeeds.
cat >"$bin/dpkg" <<'STUB'
#!/usr/bin/env bash
[ "$1" = -s ] && [ "$2" = libsecret-1-dev ] && exit 1
exit 0
STUB
cat >"$bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$STUB_CALLS"
n=$(($(cat "$STUB_COUNT" 2>/dev/null || echo 0) + 1))
echo "$n" >"$STUB_COUNT"
if [ "$n" -le "$STUB_FAILS" ]; then
  echo "$STUB_MESSAGE" >&2
  exit 100
fi
exit 0
STUB
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$bin/sudo"
chmod +x "$bin"/*

# attempt NAME FAILS MESSAGE WAIT: runs the script; sets rc, out and calls.
attempt() {
  export STUB_CALLS="$work/$1.calls" STUB_COUNT="$work/$1.count" STUB_FAILS=$2 STUB_MESSAGE=$3
  set +e
  PATH="$bin:$PATH" GLIMRA_APT_LOCK_WAIT=$4 GLIMRA_APT_LOCK_POLL=0 bash "$script" >"$work/$1.out" 2>&1
  rc=$?
  set -e
  out=$(cat "$work/$1.out")
  calls=$(cat "$STUB_CALLS")
}

lock="E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"
attempt waits 2 "$lock" 600
[ "$rc" -eq 0 ] || fail "waits: exit $rc: $out"
[ "$(grep -c "waiting for it" <<<"$out")" -eq 1 ] || fail "waits: say once that it waits: $out"
[ "$(grep -c " update" <<<"$calls")" -eq 3 ] || fail "waits: update tried again until the lock was free: $calls"
grep -q "^-o DPkg::Lock::Timeout=600 install .*libsecret-1-dev" <<<"$calls" || fail "waits: no install: $calls"
echo "ok: waits for the lock"

attempt frontend 1 "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" 600
[ "$rc" -eq 0 ] || fail "frontend: exit $rc: $out"
echo "ok: waits for the dpkg frontend lock"

attempt gives_up 100 "$lock" 0
[ "$rc" -ne 0 ] || fail "gives_up: exit 0 while the lock stayed held"
grep -q "still held" <<<"$out" || fail "gives_up: no clear line: $out"
echo "ok: gives up after the wait"

attempt other_error 1 "E: Unable to locate package libsecret-1-dev" 600
[ "$rc" -ne 0 ] || fail "other_error: exit 0"
[ "$(wc -l <<<"$calls")" -eq 1 ] || fail "other_error: tried again on an error that is no lock: $calls"
! grep -q "waiting" <<<"$out" || fail "other_error: waited: $out"
echo "ok: other errors fail at once"

# Runs a command under a virtual X server of its own. Xvfb picks a free display itself
# (-displayfd), so two runs started at once never share one; the command's exit status comes
# back as is, never a wrapper's own (xvfb-run can answer 5 for its temporary folder).
#   in_xvfb WxHxD COMMAND [ARGS...]
in_xvfb() {
  local screen=$1
  shift
  local dir display="" xpid rc=0
  dir=$(mktemp -d)
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xpid=$!
  read -r display <"$dir/display" || true
  if [ -z "$display" ]; then
    echo "Xvfb did not start: $(tail -3 "$dir/xvfb.log")" >&2
    kill "$xpid" 2>/dev/null || true
    rm -rf "$dir"
    return 1
  fi
  DISPLAY=":$display" "$@" || rc=$?
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  rm -rf "$dir"
  return "$rc"
}

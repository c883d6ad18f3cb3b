#!/usr/bin/env bash
# The skill school's teachers ride as their tracks' markings say: ghosts.json is what
# tools/skillschool/teachers.py makes of Skills.json, and every course holds its one finished
# teacher recorded from it.
#   skillschool_teachers.sh PYTHON GLIMRA GHOSTGEN SOURCE_DIR WORKDIR
set -uo pipefail
python=$1 glimra=$2 ghostgen=$3 src=$4 work=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg-data" XDG_CACHE_HOME="$work/xdg-cache" TMPDIR="$work"
"$python" "$src/tools/skillschool/teachers.py" --glimra "$glimra" --data-dir "$src/data" --jobs 4 --check \
  2>"$work/err" || fail "the teacher rides differ from the markings: $(tail -3 "$work/err")"
"$ghostgen" --check "$src/data/Levels" --sources "$src/data/Levels/src/skillschool" >"$work/out" ||
  fail "the courses' teachers: $(grep -v ': 1 finishing' "$work/out")"
[ "$(grep -c ': 1 finishing ghost,' "$work/out")" = 15 ] || fail "15 courses: $(cat "$work/out")"
echo ok

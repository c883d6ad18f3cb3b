#!/usr/bin/env bash
# CheckOdr.sh <source-root> <work-dir> <program.objects or a folder of them>...
# Fails when one name is defined in two places of one program. Each <program.objects> file lists
# the objects one program links (cmake/GlimraOdr.cmake writes them). Two checks:
# - a class, struct, union, enum or function with linkage whose definitions in the objects' debug
#   information name different places (file and line): two different classes of one name are
#   found even when every member was inlined and no symbol is left to clash at link time;
# - a strong symbol defined by two objects, two sources or two copies of one source (of two
#   archive members the linker may take one and say nothing of the other).
# Every object must carry debug information (the build compiles with -g in every configuration):
# one without it is refused, since its classes could not be read.
# What each object defines is kept in <work-dir>/cache and read again only when the object is
# newer. GLIMRA_ODR_JOBS sets how many objects are read at once (default 3).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${1:-}" = "--extract" ]; then
  # --extract <source-root> <work-dir> <object>...: one worker's share of the objects.
  root=$2 work=$3
  shift 3
  keep='^ <|DW_AT_(name|linkage_name|declaration|spec[a-z]*|abstract_origin|external|decl_file|decl_line) *:|^Raw dump|^  Compilation Unit|^  Offset:|^ The (Directory|File Name) Table|^ Line Number Statements|^  [0-9]+	'
  for o in "$@"; do
    c="$work/cache/$(printf '%s' "$o" | tr '/' '%')"
    if [ -s "$c.names" ] && [ -e "$c.syms" ] && [ "$c.names" -nt "$o" ]; then
      continue
    fi
    # Names nest at most six scopes deep here; deeper DIEs (function bodies, parameters) are skipped.
    # An object with no names (a header-only layer's empty unit) gives grep nothing to keep.
    # Read whole: grep -q leaving early would end readelf with SIGPIPE, which pipefail reports.
    sections=$(readelf -S "$o" 2>/dev/null || true)
    if [[ "$sections" != *.debug_info* ]]; then
      echo "$o has no debug information: the check reads classes from it (build with -g)" >&2
      exit 1
    fi
    readelf --dwarf-depth=7 --debug-dump=info,rawline "$o" 2>/dev/null | { grep -E "$keep" || [ $? -eq 1 ]; } |
      awk -v root="$root" -f "$here/OdrNames.awk" > "$c.names.tmp"
    echo "" >> "$c.names.tmp"
    nm --defined-only -g "$o" | awk 'NF == 3 && $2 ~ /^[TDBRGS]$/ { print $3 }' > "$c.syms"
    mv "$c.names.tmp" "$c.names"
  done
  exit 0
fi

if [ $# -lt 3 ]; then
  echo "usage: $0 <source-root> <work-dir> <program.objects>..." >&2
  exit 2
fi
root=$1 work=$2
shift 2
# A folder stands for the lists in it.
lists=()
for a in "$@"; do
  if [ -d "$a" ]; then
    lists+=("$a"/*.objects)
  else
    lists+=("$a")
  fi
done
set -- "${lists[@]}"
mkdir -p "$work/cache"

all="$work/objects"
cat "$@" | sed '/^$/d' | sort -u > "$all"
missing=0
while IFS= read -r o; do
  if [ ! -f "$o" ]; then
    echo "missing object $o: build everything first" >&2
    missing=1
  fi
done < "$all"
[ "$missing" -eq 0 ] || exit 1

if ! xargs -d '\n' -n 16 -P "${GLIMRA_ODR_JOBS:-3}" bash "$0" --extract "$root" "$work" < "$all"; then
  echo "one-definition check failed: an object above could not be read" >&2
  exit 1
fi

# Object -> its cached lists.
index="$work/index"
while IFS= read -r o; do
  printf '%s\t%s\n' "$o" "$work/cache/$(printf '%s' "$o" | tr '/' '%')"
done < "$all" > "$index"

# Candidates: names with more than one place, symbols in more than one object, over every object
# of the build; only those are then looked at program by program.
candidates="$work/candidates"
awk -F'\t' '
  { obj[++n] = $1; cache[n] = $2 }
  END {
    for (pass = 1; pass <= 2; pass++) {
      for (i = 1; i <= n; i++) {
        f = cache[i] ".names"
        while ((getline l < f) > 0) {
          if (split(l, x, "\t") == 2 && x[1] == "#") continue
          if (split(l, x, "\t") != 3) continue
          k = x[1] "\t" x[2]
          if (pass == 1) { if (!((k, x[3]) in seen)) { seen[k, x[3]] = 1; places[k]++ } }
          else if (places[k] > 1) print k "\t" x[3] "\t" obj[i]
        }
        close(f)
        # Each object is a place of its own: one file built into two libraries that one program
        # links defines its symbols twice as well.
        f = cache[i] ".syms"
        where = obj[i]
        while ((getline l < f) > 0) {
          if (l == "") continue
          k = "S\t" l
          if (pass == 1) { if (!((k, where) in seen)) { seen[k, where] = 1; places[k]++ } }
          else if (places[k] > 1) print k "\t" where "\t" obj[i]
        }
        close(f)
      }
    }
  }
' "$index" > "$candidates"

report="$work/report"
awk -F'\t' -v programs="$*" '
  BEGIN {
    np = split(programs, plist, " ")
    for (p = 1; p <= np; p++) {
      name = plist[p]; sub(/^.*\//, "", name); sub(/\.objects$/, "", name); pname[p] = name
    }
  }
  FILENAME ~ /\.objects$/ {
    for (p = 1; p <= np; p++) if (plist[p] == FILENAME) break
    if ($0 != "") member[$0, p] = 1
    next
  }
  NF == 4 {
    k = $1 "\t" $2; obj = $4
    for (p = 1; p <= np; p++) {
      if (!((obj, p) in member)) continue
      where = $3
      if (!((k, p, where) in seen)) { seen[k, p, where] = 1; count[k, p]++ }
      at[k, p, where] = at[k, p, where] "\n      " obj
      keys[k] = 1
    }
  }
  END {
    bad = 0
    for (k in keys) {
      split(k, f, "\t")
      kind = (f[1] == "T") ? "class" : (f[1] == "F") ? "function" : "symbol"
      first = 0; progs = ""
      for (p = 1; p <= np; p++) {
        if (count[k, p] < 2) continue
        progs = progs " " pname[p]
        if (!first) first = p
      }
      if (!first) continue
      bad++
      printf "%s %s is defined in more than one place:\n", kind, f[2]
      for (sk in seen) {
        split(sk, g, SUBSEP)
        if (g[1] != k || g[2] != first) continue
        printf "  %s, in%s\n", g[3], at[k, first, g[3]]
      }
      printf "  programs:%s\n", progs
    }
    exit (bad > 0 ? 1 : 0)
  }
' "$@" "$candidates" > "$report" && rc=0 || rc=$?

if [ "$rc" -ne 0 ]; then
  c++filt < "$report"
  echo "one-definition check failed: a name above is defined in more than one place of a program" >&2
  exit 1
fi
echo "one definition per name in each of the $# programs ($(wc -l < "$all") objects)"

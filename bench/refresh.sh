#!/usr/bin/env bash
# Runs the benchmarks named in bench/figures.tsv and rewrites the table of figures in
# bench/README.md between its markers. Rows of programs not built or not run keep their figures.
#   bench/refresh.sh [PROGRAM...]    only those programs (default: every program in the table)
# BUILD (default build/) is the build folder; BENCH_ARGS goes to every program, e.g.
# BENCH_ARGS=--benchmark_min_time=0.2; BENCH_TIMEOUT (seconds, default 600) bounds each program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build}"
TABLE="$ROOT/bench/figures.tsv"
README="$ROOT/bench/README.md"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

if [ ! -d "$BUILD/bench" ]; then
  echo "refresh.sh: no benchmarks under $BUILD/bench (build the bench_* targets first)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  programs=("$@")
else
  mapfile -t programs < <(grep -v '^#' "$TABLE" | cut -f1 | awk '!seen[$0]++')
fi

for program in "${programs[@]}"; do
  exe="$(find "$BUILD/bench" -type f -name "$program" -perm -u+x | head -n1)"
  if [ -z "$exe" ]; then
    echo "refresh.sh: $program is not built; its rows keep their figures" >&2
    continue
  fi
  # Only the benchmarks the table names.
  filter="$(awk -F'\t' -v p="$program" '$1 == p { print $2 }' "$TABLE" | sed 's|/.*||' | sort -u | paste -sd'|')"
  echo "refresh.sh: running $program ($filter)" >&2
  # shellcheck disable=SC2086
  if ! timeout "${BENCH_TIMEOUT:-600}" "$exe" --benchmark_filter="^($filter)(/|\$)" \
    --benchmark_out="$OUT/$program.json" --benchmark_out_format=json ${BENCH_ARGS:-} >"$OUT/$program.log" 2>&1; then
    echo "refresh.sh: $program failed or timed out (log below); rows with results are kept" >&2
    tail -n 5 "$OUT/$program.log" >&2
  fi
done

python3 - "$TABLE" "$README" "$OUT" <<'PY'
import datetime, json, os, re, sys

table, readme, out = sys.argv[1:4]
begin, end = "<!-- figures:begin -->", "<!-- figures:end -->"
text = open(readme).read()
if begin not in text or end not in text:
    sys.exit("refresh.sh: no figures markers in bench/README.md")
head, rest = text.split(begin, 1)
old_block, tail = rest.split(end, 1)

# The figures the table shows now, by (program, benchmark, figure).
kept = {}
for line in old_block.splitlines():
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) == 6 and cells[0].startswith("`bench_"):
        kept[(cells[0].strip("`"), cells[1].strip("`"), cells[2].strip("`"))] = cells[3]

def key(name):
    parts = [p for p in name.split("/") if p not in ("real_time", "manual_time") and not re.match(r"^(iterations|min_time|repeats):", p)]
    return "/".join(parts)

def number(v):
    if v == 0: return "0"
    if abs(v) >= 1000: return f"{v:,.0f}"
    if abs(v) >= 100: return f"{v:.0f}"
    if abs(v) >= 10: return f"{v:.1f}"
    if abs(v) >= 1: return f"{v:.2f}"
    return f"{v:.3g}"

runs, loads = {}, {}
for f in os.listdir(out):
    if not f.endswith(".json"): continue
    try:
        data = json.load(open(os.path.join(out, f)))
    except ValueError:
        continue
    program = f[:-5]
    loads[program] = data.get("context", {}).get("load_avg", [0])[0]
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"): continue
        runs.setdefault((program, key(b["name"])), []).append(b)

def figure(b, what):
    unit = b.get("time_unit", "ns")
    if what == "time": return number(b["real_time"]) + " " + unit
    if what == "cpu": return number(b["cpu_time"]) + " " + unit + " CPU"
    if what not in b: return None
    v = b[what]
    suffix = {"floor_ratio": "x", "real_time_multiple": "x"}.get(what, "")
    if what.endswith("_ms"): suffix = " ms"
    elif what.endswith("_us") or what.startswith("cpu_us"): suffix = " us"
    elif what.endswith("_per_s") or what.endswith("_per_second"): suffix = " /s"
    return number(v) + suffix

today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
rows = []
for line in open(table):
    if line.startswith("#") or not line.strip(): continue
    program, bench, what, target, against = line.rstrip("\n").split("\t")
    found = runs.get((program, bench))
    if not found:
        # Thread counts and arguments left out of the row: every run of the family.
        found = [b for (p, k), bs in runs.items() if p == program and k.split("/")[0] == bench for b in bs]
    pairs = [(b, v) for b, v in ((b, figure(b, what)) for b in found) if v is not None]
    if pairs:
        # Several runs of one row (arguments, thread counts) carry what tells them apart.
        if len(pairs) > 1:
            shown = " / ".join(f"{'/'.join(key(b['name']).split('/')[1:])}: {v}" for b, v in pairs)
        else:
            shown = pairs[0][1]
        cell = f"{shown} ({today}, load {loads.get(program, 0):.0f})"
    else:
        cell = kept.get((program, bench, what), "not run")
    rows.append(f"| `{program}` | `{bench}` | `{what}` | {cell} | {target} | {against} |")

block = ("\n| program | benchmark | figure | today's figure | target | measured against |\n"
         "| --- | --- | --- | --- | --- | --- |\n" + "\n".join(rows) + "\n")
open(readme, "w").write(head + begin + block + end + tail)
PY
echo "refresh.sh: bench/README.md's table rewritten" >&2

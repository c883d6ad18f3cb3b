#!/usr/bin/env bash
# glimra-dump --endpoints: one well-formed line per endpoint class, and how many are sent.
# Usage: endpoint_lines.sh GLIMRA_DUMP EXPECTED_LINES EXPECTED_ON
set -euo pipefail
dump=$1 expected_lines=$2 expected_on=$3
out=$("$dump" --endpoints)
fail=0
lines=$(printf '%s\n' "$out" | wc -l)
on=$(printf '%s\n' "$out" | awk -F'\t' '$4 == "on"' | wc -l)
[ "$lines" -eq "$expected_lines" ] || { echo "expected $expected_lines lines, got $lines"; fail=1; }
[ "$on" -eq "$expected_on" ] || { echo "expected $expected_on switched on, got $on"; fail=1; }
# family, class, path, on|off, kind, request JSON object
bad=$(printf '%s\n' "$out" | awk -F'\t' 'NF != 6 || $1 !~ /^(core|glimra|keltrin)$/ || $2 == "" || $3 == "" ||
  $4 !~ /^(on|off)$/ || $5 !~ /^(plain|upload|download)$/ || $6 !~ /^\{.*\}$/')
[ -z "$bad" ] || { echo "malformed lines:"; echo "$bad"; fail=1; }
dups=$(printf '%s\n' "$out" | cut -f2 | sort | uniq -d)
[ -z "$dups" ] || { echo "classes listed twice: $dups"; fail=1; }
exit $fail

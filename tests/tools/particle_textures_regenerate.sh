#!/usr/bin/env bash
# glimra-particletex writes the shipped particle sprites byte for byte.
set -euo pipefail
tool=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
"$tool" "$work" > /dev/null
diff -r -x README.md "$data/Particles" "$work/Particles" || { echo "FAIL: data/Particles differs from what glimra-particletex draws" >&2; exit 1; }
echo "particle sprites regenerate exactly"

#!/usr/bin/env bash
# glimra-chesticons writes the shipped chest images and sprite list byte for byte.
set -euo pipefail
tool=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
"$tool" "$work" > /dev/null
diff -r -x README.md "$data/Mods" "$work/Mods" || { echo "FAIL: data/Mods differs from what glimra-chesticons draws" >&2; exit 1; }
echo "chest images regenerate exactly"

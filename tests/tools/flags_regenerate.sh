#!/usr/bin/env bash
# glimra-flags writes the shipped data/Flags byte for byte from the system's flag pictures, and
# refuses a table with a nation it has no picture for. Skipped (77) without the pictures.
#   flags_regenerate.sh GLIMRA_FLAGS DATA_DIR WORKDIR
set -euo pipefail
tool=$1 data=$2 work=$3
pictures=/usr/share/iso-flags-png-320x240
[ -f "$pictures/se.png" ] || { echo "SKIP: $pictures is not installed (iso-flags-png-320x240)"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
"$tool" "$data/Nations.csv" "$work/Flags" > /dev/null
diff -r -x README.md "$data/Flags" "$work/Flags" || { echo "FAIL: data/Flags differs from what glimra-flags writes" >&2; exit 1; }
[ "$(ls "$work/Flags"/*.png | wc -l)" -eq "$(grep -c . "$data/Nations.csv")" ] || { echo "FAIL: not one flag per nation" >&2; exit 1; }
echo "flags regenerate exactly"

printf 'SE,Sweden,Sverige\nQQ,Nowhere,\n' > "$work/unknown.csv"
if "$tool" "$work/unknown.csv" "$work/unknown" 2> "$work/unknown.err" > /dev/null; then
  echo "FAIL: a nation without a picture was accepted" >&2; exit 1
fi
grep -q "no flag picture in $pictures for: qq" "$work/unknown.err" || { echo "FAIL: $(cat "$work/unknown.err")" >&2; exit 1; }
[ ! -e "$work/unknown" ] || { echo "FAIL: a refused table wrote flags" >&2; exit 1; }
printf 'S1,Bad,\n' > "$work/bad.csv"
if "$tool" "$work/bad.csv" "$work/bad" 2> /dev/null > /dev/null; then echo "FAIL: a bad id was accepted" >&2; exit 1; fi
echo "a nation without a picture or with a bad id is refused"

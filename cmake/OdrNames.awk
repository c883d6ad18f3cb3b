# Reads `readelf --dwarf-depth=7 --debug-dump=info,rawline OBJECT` and prints one line per name
# with linkage that the object defines:
#   T <tab> <qualified class, struct, union or enum name> <tab> <file>:<line>
#   F <tab> <mangled function name> <tab> <file>:<line>
# and first the unit's own source file:
#   # <tab> <file>
# Types and functions in an anonymous namespace or inside a function are left out: they are
# the unit's own. The file is resolved through the unit's line table (DWARF 5 numbering).
function finish_die(   q, i, key) {
  if (cur_depth < 0) return
  kind = ""
  if (cur_tag ~ /^DW_TAG_(class_type|structure_type|union_type|enumeration_type)$/ && cur_name != "" && !cur_decl)
    kind = "T"
  else if (cur_tag == "DW_TAG_subprogram" && cur_external && !cur_decl && !cur_refers_back && cur_name != "")
    kind = "F"
  if (kind != "" && cur_file != "" && cur_line != "") {
    q = ""
    for (i = 1; i < cur_depth; i++) {
      if (stack_local[i]) return
      if (stack_name[i] == "") return
      q = q stack_name[i] "::"
    }
    if (kind == "T") key = q cur_name
    else key = (cur_link != "" ? cur_link : q cur_name)
    out_n++
    out_kind[out_n] = kind; out_key[out_n] = key; out_cu[out_n] = cu; out_file[out_n] = cur_file
    out_line[out_n] = cur_line
  }
}
function value(line) {
  sub(/^ *<[0-9a-f]+> +DW_AT_[a-z_]+ *: /, "", line)
  return strip_indirect(line)
}
function strip_indirect(text) {
  sub(/^\(indirect (line )?string, offset: (0x[0-9a-f]+|[0-9]+)\): /, "", text)
  return text
}
BEGIN { cu = 0; cur_depth = -1; mode = "info" }
/^Raw dump of debug contents of section \.debug_line/ { finish_die(); cur_depth = -1; mode = "line"; lcu = 0; next }
mode == "info" && /^  Compilation Unit @ offset/ { finish_die(); cur_depth = -1; cu++; next }
mode == "info" && /^ <[0-9]+><[0-9a-f]+>: Abbrev Number: / {
  finish_die()
  d = $1; sub(/^</, "", d); sub(/>.*/, "", d); d += 0
  if ($0 ~ /Abbrev Number: 0/) { cur_depth = -1; next }
  tag = $0; sub(/^.*\(/, "", tag); sub(/\).*$/, "", tag)
  cur_depth = d; cur_tag = tag; cur_name = ""; cur_decl = 0; cur_refers_back = 0; cur_external = 0
  cur_file = ""; cur_line = ""; cur_link = ""
  # The scope this DIE opens for its children.
  stack_name[d] = ""
  stack_local[d] = (tag !~ /^DW_TAG_(namespace|class_type|structure_type|union_type|compile_unit)$/)
  stack_tag[d] = tag
  next
}
mode == "info" && cur_depth >= 0 && /^    <[0-9a-f]+> +DW_AT_/ {
  attr = $2; sub(/:$/, "", attr)
  if (cur_depth == 0 && attr == "DW_AT_name" && unit_source == "") unit_source = value($0)
  if (attr == "DW_AT_name") { cur_name = value($0); stack_name[cur_depth] = cur_name }
  else if (attr == "DW_AT_linkage_name" || attr == "DW_AT_MIPS_linkage_name") cur_link = value($0)
  else if (attr == "DW_AT_declaration") cur_decl = 1
  else if (attr ~ /^DW_AT_spec/ || attr == "DW_AT_abstract_origin") cur_refers_back = 1
  else if (attr == "DW_AT_external") cur_external = 1
  else if (attr == "DW_AT_decl_file") cur_file = $NF
  else if (attr == "DW_AT_decl_line") cur_line = $NF
  next
}
mode == "line" && /^  Offset:/ { lcu++; ltab = ""; next }
mode == "line" && /^ The Directory Table/ { ltab = "dir"; next }
mode == "line" && /^ The File Name Table/ { ltab = "file"; next }
# Once every unit's file table is read, the line statements that follow are not needed: leaving
# ends readelf early too.
mode == "line" && /^ Line Number Statements/ { ltab = ""; if (lcu >= cu) exit; next }
mode == "line" && ltab == "dir" && /^  [0-9]+\t/ {
  split($0, f, "\t"); n = f[1] + 0; dir[lcu, n] = strip_indirect(f[2]); next
}
mode == "line" && ltab == "file" && /^  [0-9]+\t/ {
  split($0, f, "\t"); n = f[1] + 0; fname = strip_indirect(f[3])
  dname = dir[lcu, f[2] + 0]
  if (fname !~ /^\//) fname = dname "/" fname
  file[lcu, n] = fname
  next
}
# Paths relative to the build folder, or absolute under the source root, name one file alike.
function tidy(p) {
  if (root != "" && index(p, root "/") == 1) p = substr(p, length(root) + 2)
  while (sub(/[^\/.][^\/]*\/\.\.\//, "", p)) {}
  sub(/^(\.\.\/)+/, "", p)
  gsub(/\/\.\//, "/", p)
  sub(/^\.\//, "", p)
  return p
}
END {
  finish_die()
  if (unit_source != "") print "#\t" tidy(unit_source)
  for (i = 1; i <= out_n; i++) {
    p = file[out_cu[i], out_file[i] + 0]
    if (p == "") p = "?" out_file[i]
    # The compiler's own declarations are the same in every unit.
    if (p ~ /<built-in>$/) continue
    print out_kind[i] "\t" out_key[i] "\t" tidy(p) ":" out_line[i]
  }
}

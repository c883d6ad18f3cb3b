/*
 * Turns a folder of CSV tables into the text of a C++ header made of X-macros. GenerateTable reads
 * the main table through ReadCsv, checks it row by row into Row values, and lets Construction turn
 * each row's type and default into a property class with its constructor arguments. JSON-object
 * types take their value from a further table, read by TableInitialiser. The text is built in
 * memory and returned, and a fault is thrown as an exception, so a caller never receives half a
 * table. Row order carries meaning: a group's rows must be adjacent, with its JSON-object rows
 * first.
 */
#include "Generate.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "foundation/time/DateTime.h"

namespace glimra::settings {
namespace {

namespace fs = std::filesystem;

// One checked row of the main table. line is where the row starts in the CSV, for messages, and
// text is its default. The sixth cell, reader, must be present but is not kept.
struct Row {
  int line = 0;
  std::string group, property, key, type, text;
};

// Gives messages of the form "file:12: what". Being noreturn, it lets Construction end on a call
// to it without a return value.
[[noreturn]] void Fail(const fs::path& file, int line, const std::string& what) {
  throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
}

// Comma-separated lines with double-quoted cells ("" is a quote inside one).
std::vector<std::pair<int, std::vector<std::string>>> ReadCsv(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  std::vector<std::pair<int, std::vector<std::string>>> lines;
  // A row has one cell more than it has commas, so it starts with one empty cell: "a,,b" gives
  // three.
  std::vector<std::string> cells(1);
  // any tells a blank line, which is skipped, from a row with content. A line holding only ""
  // still counts as a row with one empty cell.
  bool quoted = false, any = false;
  int line = 1, startLine = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        cells.back() += c;
      }
      continue;
    }
    // A quote opens quoting in the middle of a cell too: ab"c,d" reads as the single cell abc,d.
    if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      cells.emplace_back();
      any = true;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
    } else if (c == '\n') {
      if (any) lines.emplace_back(startLine, std::move(cells));
      // The cells may just have been moved from, so they are set afresh to one empty cell.
      cells.assign(1, std::string());
      any = false;
      startLine = ++line;
    } else {
      cells.back() += c;
      any = true;
    }
  }
  if (quoted) Fail(file, startLine, "a quoted cell is not closed");
  // The last row counts even when the file does not end in a newline.
  if (any) lines.emplace_back(startLine, std::move(cells));
  return lines;
}

// Accepts a letter followed by letters and digits, without underscores. Groups and properties are
// pasted into macro and member names, and TableInitialiser relies on the name not being empty. The
// casts are needed because the ctype functions are undefined for negative char values.
bool IsIdentifier(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])))) return false;
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Quotes and backslashes are escaped, so a"b becomes "a\"b".
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// True only if the whole text is one number in range for T. from_chars skips no spaces and takes
// no leading plus sign, the end check rejects "12x", and 3000000000 fails for a 32-bit integer.
template <typename T>
bool ParsesAs(const std::string& text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Types whose default goes into the constructor as a string literal. Construction does not check
// that text, so a malformed map passes through here.
const std::map<std::string, std::string>& DictionaryClasses() {
  static const std::map<std::string, std::string> classes = {
      {"map of int", "DictionaryProperty<int32_t>"},
      {"map of bool", "DictionaryProperty<bool>"},
      {"map of text", "DictionaryProperty<std::string>"},
      {"map of list of text", "DictionaryProperty<TextList>"},
      {"map of list of reward rows", "DictionaryProperty<RewardRowList>"},
      {"map of starter-pack popup settings", "DictionaryProperty<StarterPackPopupSettings>"},
  };
  return classes;
}

// The flag decides two things that must agree: whether Construction writes IntMap or TextMap, and
// whether TableInitialiser puts the values in bare or quoted.
const std::map<std::string, std::pair<std::string, bool>>& JsonObjectClasses() {
  // type -> (class, whether the table's values are numbers)
  static const std::map<std::string, std::pair<std::string, bool>> classes = {
      {"JSON of map text to int", {"JsonObjectProperty<IntMap>", true}},
      {"JSON of map text to text", {"JsonObjectProperty<TextMap>", false}},
  };
  return classes;
}

bool IsJsonObjectType(const std::string& type) { return JsonObjectClasses().count(type) != 0; }

// The compiled value of a JSON-object setting: "{key, value}, ..." from its table.
std::string TableInitialiser(const fs::path& dir, const Row& row, bool numbers) {
  std::string name = row.property;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  const fs::path file = dir / (name + ".csv");
  auto lines = ReadCsv(file);
  if (lines.empty()) Fail(file, 1, "no header line");
  std::string out;
  std::set<std::string> seen;
  // The header line is skipped without a look at its names. Rows a,1 and b,2 give {"a", 1}, {"b",
  // 2} for a number table and {"a", "1"}, {"b", "2"} for a text one.
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto& [line, cells] = lines[i];
    if (cells.size() != 2) Fail(file, line, "expected 2 cells, found " + std::to_string(cells.size()));
    if (!seen.insert(cells[0]).second) Fail(file, line, "\"" + cells[0] + "\" is listed twice");
    int32_t number = 0;
    if (numbers && !ParsesAs(cells[1], number)) Fail(file, line, "\"" + cells[1] + "\" is not an integer");
    out += (out.empty() ? "" : ", ") + std::string("{") + Literal(cells[0]) + ", " +
           (numbers ? cells[1] : Literal(cells[1])) + "}";
  }
  return out;
}

// The property's class and its constructor's arguments.
std::pair<std::string, std::string> Construction(const fs::path& dir, const fs::path& file, const Row& row) {
  const std::string key = Literal(row.key);
  const std::string& t = row.text;
  if (row.type == "int") {
    int32_t v = 0;
    if (!ParsesAs(t, v)) Fail(file, row.line, "int default \"" + t + "\" is not a 32-bit integer");
    return {"IntProperty", "(" + key + ", " + t + ")"};
  }
  if (row.type == "bool") {
    if (t != "True" && t != "False") Fail(file, row.line, "bool default \"" + t + "\" is not True or False");
    return {"BoolProperty", "(" + key + ", " + std::string(t == "True" ? "true" : "false") + ")"};
  }
  if (row.type == "float") {
    float v = 0;
    if (!ParsesAs(t, v)) Fail(file, row.line, "float default \"" + t + "\" is not a number");
    // A whole number needs a point before the suffix, as 5f is no C++ literal: 5 becomes 5.0f,
    // while 0.5 becomes 0.5f and 1e3 becomes 1e3f.
    const bool hasPoint = t.find_first_of(".eE") != std::string::npos;
    return {"FloatProperty", "(" + key + ", " + t + (hasPoint ? "f" : ".0f") + ")"};
  }
  if (row.type == "text") return {"StringProperty", "(" + key + ", " + Literal(t) + ")"};
  if (row.type == "duration") {
    // Parsing here reports a bad duration with its row, before the generated code comes to parse
    // the same text.
    if (!ZarnothUtils::TimeSpan::TryParse(t)) Fail(file, row.line, "duration default \"" + t + "\" does not parse");
    return {"TimeSpanProperty", "(" + key + ", TimeSpan::Parse(" + Literal(t) + "))"};
  }
  if (row.type == "date") {
    if (!t.empty()) Fail(file, row.line, "a date setting registers the empty text");
    return {"DateTimeProperty", "(" + key + ")"};
  }
  if (auto it = DictionaryClasses().find(row.type); it != DictionaryClasses().end())
    return {it->second, "(" + key + ", " + Literal(t) + ")"};
  if (auto it = JsonObjectClasses().find(row.type); it != JsonObjectClasses().end()) {
    if (!t.empty()) Fail(file, row.line, "a JSON-object setting registers the empty text");
    const std::string map = it->second.second ? "IntMap" : "TextMap";
    return {it->second.first, "(" + key + ", " + map + "{" + TableInitialiser(dir, row, it->second.second) + "})"};
  }
  Fail(file, row.line, "unknown type \"" + row.type + "\"");
}

}  // namespace

std::string GenerateTable(const std::string& remoteDir) {
  const fs::path dir(remoteDir);
  const fs::path file = dir / "RemoteSettings.csv";
  auto lines = ReadCsv(file);
  const std::vector<std::string> header = {"group", "property", "key", "type", "default", "reader"};
  if (lines.empty() || lines[0].second != header)
    Fail(file, 1, "the header must be group,property,key,type,default,reader");

  std::vector<Row> rows;
  // Keys must be unique in the whole table, properties only within their group.
  std::set<std::string> keys, closedGroups;
  std::map<std::string, std::set<std::string>> properties;
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto& [line, cells] = lines[i];
    if (cells.size() != 6) Fail(file, line, "expected 6 cells, found " + std::to_string(cells.size()));
    Row row{line, cells[0], cells[1], cells[2], cells[3], cells[4]};
    if (!IsIdentifier(row.group)) Fail(file, line, "group \"" + row.group + "\" is not a name");
    if (!IsIdentifier(row.property)) Fail(file, line, "property \"" + row.property + "\" is not a name");
    if (row.key.empty()) Fail(file, line, "empty key");
    if (!keys.insert(row.key).second) Fail(file, line, "key \"" + row.key + "\" is registered twice");
    // A change of group closes the one before, so rows of groups A, B, A fail at the third. Each
    // run of rows below becomes one macro, and a split group would define the same macro twice.
    if (!rows.empty() && rows.back().group != row.group) closedGroups.insert(rows.back().group);
    if (closedGroups.count(row.group)) Fail(file, line, "group \"" + row.group + "\" is split");
    if (!properties[row.group].insert(row.property).second)
      Fail(file, line, "property \"" + row.property + "\" twice in group \"" + row.group + "\"");
    // Looking at the previous row is enough: once a plain row has appeared, a JSON-object row
    // after it in the group fails. The static macro is emitted first, so this keeps the macros in
    // the same order as the table.
    if (IsJsonObjectType(row.type) && !rows.empty() && rows.back().group == row.group &&
        !IsJsonObjectType(rows.back().type))
      Fail(file, line, "the group's own JSON-object settings come before its other settings");
    rows.push_back(std::move(row));
  }

  std::ostringstream out;
  out << "// Generated by glimra-settings from data/Remote (RemoteSettings.csv and the tables it names); do not\n"
         "// edit: change the tables and run `glimra-settings generate data/Remote`.\n"
         "//\n"
         "// GLIMRA_REMOTE_SETTINGS_<group>(X), and GLIMRA_REMOTE_STATIC_<group>(X) for a group's class-wide\n"
         "// settings: X(member, property class, (constructor arguments)) in registration order.\n"
         "// GLIMRA_REMOTE_ROWS(X): X(group, property, key, type, default text) for every key in order.\n";
  // Each member is written after a backslash and newline, which keeps the macro one logical line
  // and leaves no backslash at its end.
  auto emit = [&](const std::string& name, const std::vector<const Row*>& members) {
    out << "\n#define " << name << "(X)";
    for (const Row* r : members) {
      const auto [cls, args] = Construction(dir, file, *r);
      out << " \\\n  X(" << r->property << ", " << cls << ", " << args << ")";
    }
    out << "\n";
  };
  for (size_t i = 0; i < rows.size();) {
    size_t end = i;
    while (end < rows.size() && rows[end].group == rows[i].group) ++end;
    std::vector<const Row*> statics, members;
    // The pointers stay valid because rows no longer grows.
    for (size_t j = i; j < end; ++j) (IsJsonObjectType(rows[j].type) ? statics : members).push_back(&rows[j]);
    if (!statics.empty()) emit("GLIMRA_REMOTE_STATIC_" + rows[i].group, statics);
    // Written even without members, so a group of JSON-object settings alone still has this macro,
    // with an empty body.
    emit("GLIMRA_REMOTE_SETTINGS_" + rows[i].group, members);
    i = end;
  }
  out << "\n#define GLIMRA_REMOTE_ROWS(X)";
  for (const Row& r : rows)
    out << " \\\n  X(" << Literal(r.group) << ", " << Literal(r.property) << ", " << Literal(r.key) << ", "
        << Literal(r.type) << ", " << Literal(r.text) << ")";
  out << "\n";
  return out.str();
}

}  // namespace glimra::settings

/*
 * Turns CSV text into header cells, column names and rows, or throws at the first line that breaks
 * the definition. The public constructor splits the text into lines, then either reads them as one
 * table or cuts them at marker lines and builds a nested table for each run. Column names are
 * settled before any row is read, since the key and width checks depend on them. Each row points
 * back to its table for column lookup and for the file name in errors, so rows must not outlive
 * it. ReadContentTable wraps the whole read and turns exceptions into a logged failure.
 */
#include "foundation/csv/ContentTable.h"

#include <algorithm>
#include <map>

#include "foundation/util/Log.h"

namespace ZarnothUtils {

namespace {

// The text's lines as the line cursor splits them: "\n", "\r\n" or "\r" ends a line; a last
// line without an ending still counts, an empty text has none.
std::vector<std::string_view> Lines(std::string_view text) {
  // The byte-order mark has to go first, or it would become part of the first cell and that column
  // or marker would not be found by name.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  size_t start = 0;
  // The views point into the caller's text, which must stay alive while the table is built.
  // "a\r\n\nb" gives "a", "" and "b": the pair counts as one ending and the empty line is kept, so
  // an index plus one is the line number in the file.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Every cell of the line: a line with n commas outside quotes has n + 1 cells.
std::vector<CSVCell> Split(std::string_view line, int32_t& count) {
  // Counting all commas gives an upper bound, as quoted ones do not separate cells. The line
  // x,"y,z" gets three slots, and the resize below cuts them to the two that SplitPosts reports.
  std::vector<CSVCell> cells(static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1);
  count = CSVReader::SplitPosts(line, cells);
  cells.resize(static_cast<size_t>(count));
  return cells;
}

// Also true for a line without any cells.
bool AllEmpty(const std::vector<CSVCell>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const CSVCell& c) { return CSVCells::IsEmpty(c); });
}

const CSVCell kNoCell = std::string();

}  // namespace

ContentTable::ContentTable(std::string file, std::string_view text, const ContentTableDef& def)
    : file_(std::move(file)) {
  const auto lines = Lines(text);
  if (def.sections.empty())
    ReadLines(lines, 0, lines.size(), def, 0);
  else
    ReadSections(lines, def);
}

ContentTable::ContentTable(std::string file, const std::vector<std::string_view>& lines, size_t begin, size_t end,
                           const ContentTableDef& def, int headerLine)
    : file_(std::move(file)) {
  // Goes straight to ReadLines, so a section's table is read as a plain table even if its
  // definition lists sections itself.
  ReadLines(lines, begin, end, def, headerLine);
}

void ContentTable::ReadSections(const std::vector<std::string_view>& lines, const ContentTableDef& def) {
  // Where each section starts, found by its line's first cell.
  std::vector<std::pair<size_t, const ContentSectionDef*>> starts;
  for (size_t i = 0; i < lines.size(); ++i) {
    int32_t count = 0;
    const auto cells = Split(lines[i], count);
    const std::string first = cells.empty() ? std::string() : cells[0].value_or("");
    // The first definition that matches wins. A prefix marker "Zone" listed ahead of an exact
    // "Zone End" would take that line too, so the longer marker has to come first.
    const auto at = std::find_if(def.sections.begin(), def.sections.end(), [&](const ContentSectionDef& s) {
      return s.prefix ? first.rfind(s.marker, 0) == 0 : first == s.marker;
    });
    if (at != def.sections.end())
      starts.emplace_back(i, &*at);
    else if (starts.empty() && !AllEmpty(cells))
      Refuse(static_cast<int>(i) + 1, "a line before the first section: " + std::string(lines[i]));
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    const auto [begin, section] = starts[k];
    const size_t end = k + 1 < starts.size() ? starts[k + 1].first : lines.size();
    const int line = static_cast<int>(begin) + 1;
    sections_.push_back(
        {section->marker, line,
         std::unique_ptr<ContentTable>(new ContentTable(file_, lines, begin, end, section->table, line))});
  }
}

void ContentTable::ReadLines(const std::vector<std::string_view>& lines, size_t begin, size_t end,
                             const ContentTableDef& def, int headerLine) {
  namesLineNumber_ = def.fixedColumns.empty() ? static_cast<int>(begin) + def.namesLine + 1 : 0;
  const size_t headerLines = static_cast<size_t>(std::max(def.headerLines, 0));
  const bool fixed = !def.fixedColumns.empty();
  // Must come before header_ is indexed by namesLine below; it ensures that the line is both
  // counted as header and present in the text.
  if (!fixed && (def.namesLine < 0 || static_cast<size_t>(def.namesLine) >= headerLines ||
                 end - begin <= static_cast<size_t>(def.namesLine)))
    Refuse(headerLine,
           "the header ends before the line of column names (line " + std::to_string(namesLineNumber_) + ")");
  // Stops at the end of the text, so header_ can hold fewer lines than the definition asks for.
  // The group line is therefore checked against header_.size().
  for (size_t i = 0; i < headerLines && begin + i < end; ++i) {
    int32_t count = 0;
    header_.push_back(Split(lines[begin + i], count));
  }
  if (fixed)
    names_ = def.fixedColumns;
  else
    for (const CSVCell& cell : header_[static_cast<size_t>(def.namesLine)]) names_.push_back(cell.value_or(""));
  if (!fixed && def.groupLine >= 0) {
    if (def.groupLine == def.namesLine || static_cast<size_t>(def.groupLine) >= header_.size())
      Refuse(headerLine, "the header has no line of column groups (line " +
                             std::to_string(static_cast<int>(begin) + def.groupLine + 1) + ")");
    const auto& groups = header_[static_cast<size_t>(def.groupLine)];
    std::string group;
    // The group carries over empty cells: groups "Zone 1,,Zone 2" over names "Soft,Hard,Soft" give
    // "Zone 1/Soft", "Zone 1/Hard" and "Zone 2/Soft". Columns left of the first group keep their
    // bare names.
    for (size_t i = 0; i < names_.size(); ++i) {
      if (i < groups.size() && !CSVCells::IsEmpty(groups[i])) group = *groups[i];
      if (!group.empty()) names_[i] = group + "/" + names_[i];
    }
  }
  // A name the line has already is addressed by its occurrence.
  std::map<std::string, int, std::less<>> seen;
  // Runs after the group prefixes are added, so equal names in different groups are not repeats.
  // The count is kept under the name without its suffix, which makes a third "Name" into "Name#3".
  // Empty names stay empty.
  for (std::string& name : names_) {
    const int occurrence = ++seen[name];
    if (occurrence > 1 && !name.empty()) name += "#" + std::to_string(occurrence);
  }
  for (const std::string& column : def.columns)
    if (!Find(column)) Refuse(namesLineNumber_, "no column \"" + column + "\"");
  const size_t noKey = static_cast<size_t>(-1);
  // A key column that is not among the names is refused here, even if the table has no rows.
  const size_t key = def.key.empty() ? noKey : Column(def.key);
  std::map<std::string, int, std::less<>> keyLines;
  // The min keeps the start within the range when the text has fewer lines than headerLines; the
  // loop then does not run.
  for (size_t i = begin + std::min(headerLines, end - begin); i < end; ++i) {
    Row row;
    // Set before the checks below, because row.Refuse reaches the file name through table_.
    row.table_ = this;
    row.line_ = static_cast<int>(i) + 1;
    row.cells_ = Split(lines[i], row.cellCount_);
    if (def.skipBlankRows && AllEmpty(row.cells_)) continue;
    if (def.exactWidth && row.cells_.size() != names_.size())
      row.Refuse("expected " + std::to_string(names_.size()) + " cells, found " + std::to_string(row.cellCount_) +
                 ": " + row.LineText());
    // Empty keys may repeat. Others are compared as exact text, so "7" and "07" are different
    // keys; a repeat is refused on the later line, and the message names the earlier one.
    if (key != noKey && key < row.cells_.size() && !CSVCells::IsEmpty(row.cells_[key])) {
      const auto [at, added] = keyLines.emplace(*row.cells_[key], row.line_);
      if (!added) row.Refuse(def.key + " \"" + at->first + "\" is on line " + std::to_string(at->second) + " already");
    }
    rows_.push_back(std::move(row));
  }
}

const std::vector<CSVCell>& ContentTable::HeaderLine(int32_t index) const {
  // An index outside the header gives this shared empty line, so callers can ask for an optional
  // header line without checking first.
  static const std::vector<CSVCell> none;
  return index >= 0 && static_cast<size_t>(index) < header_.size() ? header_[static_cast<size_t>(index)] : none;
}

void ContentTable::Refuse(int line, std::string what) const {
  throw ContentFormatError(ContentIssue{file_, line, std::move(what)});
}

std::optional<size_t> ContentTable::Find(std::string_view column) const {
  const auto at = std::find(names_.begin(), names_.end(), column);
  if (at == names_.end()) return std::nullopt;
  return static_cast<size_t>(at - names_.begin());
}

// The throwing form of Find: use it where a missing column is an error, and HasColumn where it is
// allowed.
size_t ContentTable::Column(std::string_view column) const {
  const auto at = Find(column);
  if (!at) Refuse(namesLineNumber_, "no column \"" + std::string(column) + "\"");
  return *at;
}

const CSVCell& ContentTable::Row::Cell(std::string_view column) const {
  const size_t at = table_->Column(column);
  // A row can be shorter than the names only when exactWidth is off. The missing cell then reads
  // like an empty one, and typed reads fall back to their defaults.
  return at < cells_.size() ? cells_[at] : kNoCell;
}

bool ContentTable::Row::IsBlank() const { return AllEmpty(cells_); }

// Built from the split cells, so quotes around a cell are not put back and the text can differ
// from the line in the file.
std::string ContentTable::Row::LineText() const {
  std::string text;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (i) text += ',';
    if (cells_[i]) text += *cells_[i];
  }
  return text;
}

void ContentTable::Row::Refuse(std::string what) const { table_->Refuse(line_, std::move(what)); }

// The return type is deduced from the body, so this must stay above the typed reads that call it.
// Both catch branches end in Refuse, which does not return.
template <typename Read>
auto ContentTable::Row::Convert(std::string_view column, Read read) const {
  // Looked up outside the try: a missing column already raises its own error on the names line and
  // must not be reported again as a bad cell on this row.
  const CSVCell& cell = Cell(column);
  try {
    return read(cell);
  } catch (const FormatError& e) {
    Refuse("column \"" + std::string(column) + "\": " + e.what());
  } catch (const OutOfRangeError& e) {
    Refuse("column \"" + std::string(column) + "\": " + e.what());
  }
}

std::string ContentTable::Row::Text(std::string_view column, const std::string& d) const {
  return CSVCells::Text(Cell(column), d);
}
int32_t ContentTable::Row::Int(std::string_view column, int32_t d) const {
  return Convert(column, [&](const CSVCell& c) { return CSVCells::Int(c, d); });
}
float ContentTable::Row::Float(std::string_view column, float d) const {
  return Convert(column, [&](const CSVCell& c) { return CSVCells::Float(c, d); });
}
double ContentTable::Row::Double(std::string_view column, double d) const {
  return Convert(column, [&](const CSVCell& c) { return CSVCells::Double(c, d); });
}
bool ContentTable::Row::Bool(std::string_view column, bool valueOnEmpty) const {
  return CSVCells::Bool(Cell(column), valueOnEmpty);
}
std::optional<engine::Color> ContentTable::Row::Color(std::string_view column, std::optional<engine::Color> d) const {
  return CSVCells::Color(Cell(column), d);
}
std::string ContentTable::Row::LocalizationKey(std::string_view column, const std::string& d, CSVTab tab) const {
  return CSVCells::LocalizationKey(Cell(column), d, tab);
}
int32_t ContentTable::Row::PercentageInt(std::string_view column, int32_t d) const {
  return Convert(column, [&](const CSVCell& c) { return CSVCells::PercentageInt(c, d); });
}
double ContentTable::Row::PercentageDouble(std::string_view column, double d) const {
  return Convert(column, [&](const CSVCell& c) { return CSVCells::PercentageDouble(c, d); });
}
TimeSpan ContentTable::Row::Duration(std::string_view column) const {
  return Convert(column, [&](const CSVCell& c) { return CSVCells::Duration(c); });
}
std::pair<int32_t, int32_t> ContentTable::Row::RangeInt(std::string_view column) const {
  return Convert(column, [&](const CSVCell& c) { return CSVCells::RangeInt(c); });
}

// The table lives only for the duration of the call, so `read` must copy what it wants to keep.
// What `read` throws is reported like a format error, which lets it use Row::Refuse for its own
// checks. Without a `read`, the table is still checked.
engine::Result<void> ReadContentTable(const std::string& file, const std::vector<uint8_t>& bytes,
                                      const ContentTableDef& def, const ContentTableRead& read) {
  try {
    const ContentTable table(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), def);
    if (read) read(table);
  } catch (const std::exception& e) {
    std::string text = "Error when loading file " + file + ": " + e.what();
    Log::Error(std::string_view(text));
    return engine::Failure{std::move(text)};
  }
  return {};
}

engine::Result<void> ReadContentTables(const std::string& file, const std::vector<uint8_t>& bytes,
                                       const std::vector<ContentTableFile>& files, const std::string& notOneOf) {
  // The name must match exactly, and the first entry with it is used.
  for (const ContentTableFile& f : files)
    if (f.file == file) return ReadContentTable(file, bytes, f.def, f.read);
  return engine::Failure{notOneOf + file};
}

}  // namespace ZarnothUtils

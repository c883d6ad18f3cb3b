#pragma once
// A content table read whole: header lines, columns found by the names on one of them, and the
// rows after it, each cell reached by its column's name. A table that does not read so raises
// ContentFormatError (a FormatError) naming the file and the line; nothing of it is kept.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "foundation/csv/CSVCells.h"
#include "foundation/promise/Promise.h"
#include "foundation/util/Errors.h"

namespace engine {
class Component;
}

namespace ZarnothUtils {

struct ContentSectionDef;

struct ContentTableDef {
  // Lines before the first row; the column names are on line `namesLine` (from 0) of them.
  int32_t headerLines = 1;
  int32_t namesLine = 0;
  // A header line (from 0; -1 for none) whose cells name groups of columns: a group runs from its
  // cell to the next non-empty one, and its columns are named "<group>/<name>" ("Zone 2/Soft").
  int32_t groupLine = -1;
  // The columns the reader needs; a names line without one of them is refused.
  std::vector<std::string> columns;
  // For a file whose lines carry no column names: the columns in the order of each row's cells.
  // `namesLine` and `groupLine` are then unused; `headerLines` still counts the lines before the
  // rows (0 for none).
  std::vector<std::string> fixedColumns;
  // A column whose non-empty texts may stand on one row only ("" for none).
  std::string key;
  // A row of another cell count than the names line is refused. Off: missing cells read as
  // empty and extra cells are ignored.
  bool exactWidth = true;
  // Rows whose cells are all empty are left out (before the width rule).
  bool skipBlankRows = false;
  // Non-empty: the file is a run of sections, each read as a table of its own (the fields above
  // are then unused). A line whose first cell is a section's marker starts that section; it runs
  // to the next such line or the end. A line before the first section must be blank.
  std::vector<ContentSectionDef> sections;
};

struct ContentSectionDef {
  // The first cell of the line that starts the section; with `prefix`, the cell begins with it.
  std::string marker;
  bool prefix = false;
  // The section's table, its header lines counted from the marker line.
  ContentTableDef table;
};

class ContentTable {
 public:
  class Row {
   public:
    int line() const { return line_; }
    // The cell under the column; a name the names line repeats is "<name>#<n>" from its second
    // occurrence on ("Name", "Name#2"). A column the names line lacks raises ContentFormatError
    // on the names line.
    const CSVCell& Cell(std::string_view column) const;
    bool Empty(std::string_view column) const { return CSVCells::IsEmpty(Cell(column)); }
    // Every cell empty.
    bool IsBlank() const;
    const std::vector<CSVCell>& cells() const { return cells_; }
    // The line's cells joined with commas, for error texts.
    std::string LineText() const;

    // Typed reads as CSVCells reads them; a cell that does not read raises ContentFormatError
    // naming the line and the column.
    std::string Text(std::string_view column, const std::string& defaultValue = "") const;
    int32_t Int(std::string_view column, int32_t defaultValue = 0) const;
    float Float(std::string_view column, float defaultValue = 0) const;
    double Double(std::string_view column, double defaultValue = 0) const;
    bool Bool(std::string_view column, bool valueOnEmpty = false) const;
    std::optional<engine::Color> Color(std::string_view column, std::optional<engine::Color> defaultValue = {}) const;
    std::string LocalizationKey(std::string_view column, const std::string& defaultValue = "",
                                CSVTab tab = CSVTab::CSV) const;
    int32_t PercentageInt(std::string_view column, int32_t defaultValue = 0) const;
    double PercentageDouble(std::string_view column, double defaultValue = 0) const;
    TimeSpan Duration(std::string_view column) const;
    std::pair<int32_t, int32_t> RangeInt(std::string_view column) const;

    // Raises ContentFormatError for this line.
    [[noreturn]] void Refuse(std::string what) const;

   private:
    friend class ContentTable;
    template <typename Read>
    auto Convert(std::string_view column, Read read) const;

    const ContentTable* table_ = nullptr;
    int line_ = 0;
    std::vector<CSVCell> cells_;
    int32_t cellCount_ = 0;
  };

  struct Section {
    // The marker of the section's definition (its line's first cell is in the table's header).
    std::string marker;
    int line = 0;
    std::unique_ptr<ContentTable> table;
  };

  // Reads the text (a leading byte-order mark skipped) under the definition.
  ContentTable(std::string file, std::string_view text, const ContentTableDef& def);
  ContentTable(const ContentTable&) = delete;
  ContentTable& operator=(const ContentTable&) = delete;

  const std::string& file() const { return file_; }
  const std::vector<Row>& rows() const { return rows_; }
  // The sections in the file's order (sections mode only).
  const std::vector<Section>& sections() const { return sections_; }
  bool HasColumn(std::string_view column) const { return Find(column).has_value(); }
  // The cells of header line `index` (from 0).
  const std::vector<CSVCell>& HeaderLine(int32_t index) const;

  // Raises ContentFormatError naming the file and `line`.
  [[noreturn]] void Refuse(int line, std::string what) const;

 private:
  // Lines [begin, end) of the file under `def`; a header too short is refused on `headerLine`.
  ContentTable(std::string file, const std::vector<std::string_view>& lines, size_t begin, size_t end,
               const ContentTableDef& def, int headerLine);
  void ReadLines(const std::vector<std::string_view>& lines, size_t begin, size_t end, const ContentTableDef& def,
                 int headerLine);
  void ReadSections(const std::vector<std::string_view>& lines, const ContentTableDef& def);
  std::optional<size_t> Find(std::string_view column) const;
  size_t Column(std::string_view column) const;

  std::string file_;
  int namesLineNumber_ = 0;
  std::vector<std::vector<CSVCell>> header_;
  std::vector<std::string> names_;
  std::vector<Row> rows_;
  std::vector<Section> sections_;
};

// Loads the file from the shipped data and hands its table to `read`. Rejects with the loader's
// text when the file cannot be loaded and, logged, with "Error when loading file <name>:
// <message>" when the table or `read` raised.
using ContentTableRead = std::function<void(const ContentTable&)>;
Tessolt::Promise<> LoadContentTable(const engine::Handle<engine::Component>& listener, std::string file,
                                    ContentTableDef def, ContentTableRead read);
// The same over bytes already loaded.
engine::Result<void> ReadContentTable(const std::string& file, const std::vector<uint8_t>& bytes,
                                      const ContentTableDef& def, const ContentTableRead& read);

// One of the tables a loader reads: its file, its columns and what reads it.
struct ContentTableFile {
  std::string file;
  ContentTableDef def;
  ContentTableRead read;
};
// Loads every one of `files` at once: resolved once all are read, rejected as the first one is.
Tessolt::Promise<> LoadContentTables(const engine::Handle<engine::Component>& listener,
                                     const std::vector<ContentTableFile>& files);
// Reads bytes already loaded as the one of `files` named `file`; another name fails with
// `notOneOf` followed by the name.
engine::Result<void> ReadContentTables(const std::string& file, const std::vector<uint8_t>& bytes,
                                       const std::vector<ContentTableFile>& files, const std::string& notOneOf);

}  // namespace ZarnothUtils

#pragma once
// The line splitter of the comma-separated data tables. The quoting is the game's own: a double
// quote opens or closes a quoted stretch (commas inside are literal) and is never part of the
// cell; there is no escaped quote.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/binary/Stream.h"

namespace ZarnothUtils {

// A cell: missing (no line has reached it) or a text.
using CSVCell = std::optional<std::string>;

class CSVReader {
 public:
  // Reads the stream as UTF-8 text; a leading byte-order mark is skipped. The stream is not
  // owned and must outlive the reader.
  explicit CSVReader(Stream& stream);
  ~CSVReader();

  // Splits the next line into the cells; false at the end of the text.
  bool ReadNextLine(std::vector<CSVCell>& posts);
  // Same, also telling how many cells the line had.
  bool ReadNextLine(std::vector<CSVCell>& posts, int32_t& cellsInLine);
  // Splits one line. Cells past the line's last cell become empty texts, so a short line
  // never shows an earlier line's cells. A line with more cells than the array logs
  // "post index: {0} Post length: {1}" and raises OutOfRangeError. Returns the line's cells.
  static int32_t SplitPosts(std::string_view line, std::vector<CSVCell>& posts);

  void RewindToBeginning();
  void Close();
  void Dispose();

 private:
  bool NextLine(std::string& line);
  bool Fill();

  Stream* stream;
  bool disposed = false;
  bool atStart_ = true;
  std::vector<uint8_t> buffer_;
  size_t bufferPos_ = 0;
  bool ended_ = false;
};

}  // namespace ZarnothUtils

/*
 * Cuts a byte stream into lines and each line into cells. NextLine takes characters from a buffer
 * that Fill renews, and SplitPosts walks the finished line once while tracking quotes. The buffer,
 * its position and the start and end flags belong together, so a rewind resets them all. Disposing
 * ends the reading but does not touch the stream.
 */
#include "foundation/csv/CSVReader.h"

#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"

namespace ZarnothUtils {

CSVReader::CSVReader(Stream& s) : stream(&s) {}

CSVReader::~CSVReader() { Dispose(); }

bool CSVReader::Fill() {
  if (ended_ || disposed) return false;
  buffer_.resize(8192);
  size_t n = stream->Read(buffer_);
  buffer_.resize(n);
  bufferPos_ = 0;
  // From here on Fill returns at once without asking the stream again, until a rewind clears the
  // flag.
  if (n == 0) ended_ = true;
  if (atStart_ && n > 0) {
    atStart_ = false;
    if (n >= 3 && buffer_[0] == 0xEF && buffer_[1] == 0xBB && buffer_[2] == 0xBF) bufferPos_ = 3;
  }
  return n > 0;
}

bool CSVReader::NextLine(std::string& line) {
  line.clear();
  bool any = false;
  while (true) {
    // `any` tells a last line without a line break from the end of the text: "a\nb" gives two
    // lines, and "a\n" gives one, not an empty second.
    if (bufferPos_ >= buffer_.size() && !Fill()) return any;
    // Reached when the fresh bytes were just the byte-order mark, so there is nothing to take yet.
    if (bufferPos_ >= buffer_.size()) continue;
    char c = static_cast<char>(buffer_[bufferPos_++]);
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      // A CR LF pair can be split between two reads. Without this refill the LF would be taken for
      // an empty line of its own.
      if (bufferPos_ >= buffer_.size()) Fill();
      if (bufferPos_ < buffer_.size() && buffer_[bufferPos_] == '\n') ++bufferPos_;
      return true;
    }
    line += c;
  }
}

bool CSVReader::ReadNextLine(std::vector<CSVCell>& posts) {
  int32_t n;
  return ReadNextLine(posts, n);
}

bool CSVReader::ReadNextLine(std::vector<CSVCell>& posts, int32_t& cellsInLine) {
  if (disposed) throw ObjectDisposedError("CSVReader", "Cannot read from a closed TextReader.");
  std::string line;
  if (!NextLine(line)) return false;
  cellsInLine = SplitPosts(line, posts);
  return true;
}

int32_t CSVReader::SplitPosts(std::string_view line, std::vector<CSVCell>& posts) {
  const size_t size = posts.size();
  size_t i = 0, s = 0, n = 0;
  bool inQuotes = false;
  for (size_t k = 0; k < line.size(); ++k) {
    char c = line[k];
    if (!inQuotes && c == ',') {
      if (i >= size) {
        Log::Error("post index: {0} Post length: {1}", i, size);
        throw OutOfRangeError("Index was outside the bounds of the array.");
      }
      posts[i] = std::string(line.substr(std::min(s, line.size()), n));
      n = 0;
      s = k + 1;
      inQuotes = false;
      ++i;
    } else if (c == '"') {
      if (!inQuotes) {
        // The cell's text begins after the opening quote. For "x,y",z the start is 1 and the count
        // reaches 3, so the first comma outside quotes stores x,y.
        s = k + 1;
        n = 0;
      }
      inQuotes = !inQuotes;
    } else {
      ++n;
    }
  }
  // No comma follows the last cell, so it is stored here. An empty line therefore counts as one
  // empty cell.
  if (i < size) posts[i] = std::string(line.substr(std::min(s, line.size()), n));
  for (size_t j = i + 1; j < size; ++j) posts[j] = std::string();
  return static_cast<int32_t>(i + 1);
}

void CSVReader::RewindToBeginning() {
  stream->SetPosition(0);
  buffer_.clear();
  bufferPos_ = 0;
  ended_ = false;
  // Lets the byte-order mark be skipped again on the next pass.
  atStart_ = true;
}

void CSVReader::Close() { Dispose(); }

void CSVReader::Dispose() {
  if (disposed) return;
  disposed = true;
  buffer_.clear();
}

}  // namespace ZarnothUtils

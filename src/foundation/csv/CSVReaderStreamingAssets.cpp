/*
 * Runs a caller's action over the bytes of one table, with a cursor that steps by line and by
 * cell. RunRows creates the stream and reader for the action and drops them afterwards. Within the
 * action, ReadNextLine fills the cell array and returns the index to the first cell; the typed
 * getters then go through Take, which checks the index and moves on, and CSVCells converts the
 * text. What they throw leaves the action and becomes a logged failure in RunRows. The download
 * entries at the end are plain lists apart from the cursor.
 */
#include "foundation/csv/CSVReaderStreamingAssets.h"

#include <algorithm>
#include <string_view>

#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "foundation/util/StringExt.h"

namespace ZarnothUtils {

// The cell array is sized from maxPostsPerline, which works because that member is declared, and
// so initialised, before posts. A negative count becomes 0.
CSVReaderStreamingAssets::CSVReaderStreamingAssets(std::string name, int32_t cells)
    : maxPostsPerline(cells < 0 ? 0 : cells), fileName(std::move(name)), posts(static_cast<size_t>(maxPostsPerline)) {}

engine::Result<void> CSVReaderStreamingAssets::RunRows(const std::vector<uint8_t>& bytes, const RowAction& action) {
  engine::Result<void> ran;
  try {
    stream_ = std::make_unique<MemoryStream>(bytes, false);
    reader = std::make_unique<CSVReader>(*stream_);
    if (action) action(*this);
  } catch (const std::exception& e) {
    std::string text = "Error when loading file " + fileName + ": " + e.what();
    Log::Error(std::string_view(text));
    ran = engine::Failure{std::move(text)};
  }
  // The reader goes first because it holds a plain pointer to the stream. This also runs after an
  // exception. Cells, index and line number are kept, so another run goes on counting lines unless
  // ResetToBeginning is called.
  reader.reset();
  stream_.reset();
  return ran;
}

bool CSVReaderStreamingAssets::ReadNextLine() {
  // There is no reader outside RunRows, so a late call looks like the end of the table.
  if (!reader) return false;
  if (!reader->ReadNextLine(posts, cellsInLine_)) return false;
  currentPostIndex = 0;
  ++currentLine;
  return true;
}

bool CSVReaderStreamingAssets::ReadNextLine(int32_t expectedColumns) {
  if (!ReadNextLine()) return false;
  // The line has already been consumed and counted here. A loop on this method stops at a line of
  // the wrong width just as at the end of the table, and the load still counts as successful; the
  // log is the only trace.
  if (expectedColumns != cellsInLine_) {
    Log::Error("Error parsing line {0} in '{1}': Expected {2} columns but got {3}.", currentLine, fileName,
               expectedColumns, cellsInLine_);
    return false;
  }
  return true;
}

void CSVReaderStreamingAssets::SkipNext() { SkipNext(1); }

void CSVReaderStreamingAssets::SkipNext(int32_t count) {
  if (currentPostIndex >= maxPostsPerline)
    Log::Error("currentPostIndex:{0}, posts.length:{1}", currentPostIndex, maxPostsPerline);
  // The index moves even past the last cell. Nothing throws until a getter is called there.
  currentPostIndex += count;
}

void CSVReaderStreamingAssets::ResetToBeginning() {
  currentPostIndex = 0;
  currentLine = -1;
  if (reader) reader->RewindToBeginning();
}

bool CSVReaderStreamingAssets::IsRowEmpty(int32_t maxPostsToCheck) const {
  // A negative limit means the whole line, and one above the array's size is cut to it. With no
  // cells to check the row counts as empty.
  int32_t n = maxPostsToCheck < 0 ? maxPostsPerline : std::min(maxPostsToCheck, maxPostsPerline);
  for (int32_t i = 0; i < n; ++i)
    if (!CSVCells::IsEmpty(posts[static_cast<size_t>(i)])) return false;
  return true;
}

bool CSVReaderStreamingAssets::IsFirstPost(const std::string& text) const {
  // A missing cell equals no text, not even an empty one, so this is false before the first line
  // has been read.
  return !posts.empty() && posts[0] && *posts[0] == text;
}

bool CSVReaderStreamingAssets::IsRangeInt() const {
  // Only looks at the current cell and leaves the index where it is, so the caller can choose
  // between GetNextInt and GetNextRangeInt. Past the end it answers false, where a getter would
  // throw.
  if (currentPostIndex < 0 || currentPostIndex >= maxPostsPerline) return false;
  return CSVCells::IsRange(posts[static_cast<size_t>(currentPostIndex)]);
}

const CSVCell& CSVReaderStreamingAssets::Take(bool outOfBoundsText) {
  // SkipNext and MoveCurrentPostIndex set the index unchecked, so it is checked here, before the
  // cast. The flag changes nothing but the wording of the log.
  if (currentPostIndex < 0 || currentPostIndex >= maxPostsPerline) {
    if (outOfBoundsText)
      Log::Error("Out Of Bounds: currentPostIndex:{0}, posts.length:{1}", currentPostIndex, maxPostsPerline);
    else
      Log::Error("currentPostIndex:{0}, posts.length:{1}", currentPostIndex, maxPostsPerline);
    throw OutOfRangeError("Index was outside the bounds of the array.");
  }
  // The index moves before the caller converts the text, so a cell that fails to convert has still
  // been consumed. The reference points into posts, and the next line read overwrites that cell.
  return posts[static_cast<size_t>(currentPostIndex++)];
}

int32_t CSVReaderStreamingAssets::GetNextInt(int32_t d) { return CSVCells::Int(Take(false), d); }
float CSVReaderStreamingAssets::GetNextFloat(float d) { return CSVCells::Float(Take(false), d); }
double CSVReaderStreamingAssets::GetNextDouble(double d) { return CSVCells::Double(Take(false), d); }
double CSVReaderStreamingAssets::GetNextDecimal(double d) { return GetNextDouble(d); }
std::string CSVReaderStreamingAssets::GetNextString(const std::string& d) { return CSVCells::Text(Take(true), d); }

std::optional<engine::Color> CSVReaderStreamingAssets::GetNextColor(std::optional<engine::Color> d) {
  return CSVCells::Color(Take(true), d);
}

std::string CSVReaderStreamingAssets::GetNextLocalizationKey(const std::string& d, Tabs tab) {
  return CSVCells::LocalizationKey(Take(true), d, tab);
}

int32_t CSVReaderStreamingAssets::GetNextPercentageInt(int32_t d) { return CSVCells::PercentageInt(Take(false), d); }

double CSVReaderStreamingAssets::GetNextPercentageDouble(double d) {
  return CSVCells::PercentageDouble(Take(false), d);
}

TimeSpan CSVReaderStreamingAssets::GetNextTimeSpan() { return CSVCells::Duration(Take(false)); }
bool CSVReaderStreamingAssets::GetNextBool(bool valueOnEmpty) { return CSVCells::Bool(Take(false), valueOnEmpty); }
std::pair<int32_t, int32_t> CSVReaderStreamingAssets::GetNextRangeInt() { return CSVCells::RangeInt(Take(false)); }

CSVDownloader::CSVDownloadInformation::CSVDownloadInformation(const std::vector<std::string>& urls,
                                                              const std::vector<std::string>& savePaths,
                                                              const std::vector<std::string>& displayNames) {
  // The url list sets the length. Positions that one of the other lists does not reach keep a
  // blank entry, without its url.
  entries.resize(urls.size());
  for (size_t i = 0; i < urls.size() && i < savePaths.size() && i < displayNames.size(); ++i)
    entries[i] = Entry{urls[i], savePaths[i], displayNames[i]};
}

CSVDownloader::CSVDownloadInformation::CSVDownloadInformation(std::string url, std::string savePath,
                                                              std::string displayName)
    : entries{Entry{std::move(url), std::move(savePath), std::move(displayName)}} {}

CSVDownloader::CSVDownloadInformation CSVDownloader::CSVDownloadInformation::operator+(
    const CSVDownloadInformation& other) const {
  CSVDownloadInformation out;
  // The first of equal entries stays in its place, and repeats within one operand go too: {A, A} +
  // {B, A} gives {A, B}. Entries are equal when all three texts match.
  for (const auto* list : {&entries, &other.entries})
    for (const auto& e : *list)
      if (std::find(out.entries.begin(), out.entries.end(), e) == out.entries.end()) out.entries.push_back(e);
  return out;
}

}  // namespace ZarnothUtils

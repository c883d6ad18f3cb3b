#include "foundation/csv/CSVReaderStreamingAssets.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "foundation/util/StringExt.h"

namespace ZarnothUtils {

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
  reader.reset();
  stream_.reset();
  return ran;
}

bool CSVReaderStreamingAssets::ReadNextLine() {
  if (!reader) return false;
  if (!reader->ReadNextLine(posts, cellsInLine_)) return false;
  currentPostIndex = 0;
  ++currentLine;
  return true;
}

bool CSVReaderStreamingAssets::ReadNextLine(int32_t expectedColumns) {
  if (!ReadNextLine()) return false;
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
  currentPostIndex += count;
}

void CSVReaderStreamingAssets::ResetToBeginning() {
  currentPostIndex = 0;
  currentLine = -1;
  if (reader) reader->RewindToBeginning();
}

bool CSVReaderStreamingAssets::IsRowEmpty(int32_t maxPostsToCheck) const {
  int32_t n = maxPostsToCheck < 0 ? maxPostsPerline : std::min(maxPostsToCheck, maxPostsPerline);
  for (int32_t i = 0; i < n; ++i)
    if (!IsEmpty(posts[static_cast<size_t>(i)])) return false;
  return true;
}

bool CSVReaderStreamingAssets::IsFirstPost(const std::string& text) const {
  return !posts.empty() && posts[0] && *posts[0] == text;
}

namespace {

// Cell texts can be arbitrarily long: these scans look at each character a bounded number of
// times and never recurse (std::regex recurses per character and overflows the stack).
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

size_t SkipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// Whether the text contains digits, blanks, '-', blanks and a digit ("\d+\s*-\s*\d+").
bool ContainsRange(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    while (i < text.size() && IsDigit(text[i])) ++i;
    size_t j = SkipBlanks(text, i);
    if (j < text.size() && text[j] == '-') {
      j = SkipBlanks(text, j + 1);
      if (j < text.size() && IsDigit(text[j])) return true;
    }
    i = j > i ? j : i;
  }
  return false;
}

// The digits of the first run of digits followed by optional blanks and `unit`
// ("(\d+)\s*h"); blanks are allowed only when `blanks` is set ("(\d+):" has none).
std::optional<std::string_view> NumberBefore(std::string_view text, char unit, bool blanks) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const size_t j = blanks ? SkipBlanks(text, i) : i;
    if (j < text.size() && text[j] == unit) return text.substr(start, i - start);
    i = j > i ? j : i;
  }
  return std::nullopt;
}

// The digits right after the first `mark` that is followed by a digit (":(\d+)").
std::optional<std::string_view> NumberAfter(std::string_view text, char mark) {
  for (size_t i = text.find(mark); i != std::string_view::npos; i = text.find(mark, i + 1)) {
    size_t j = i + 1;
    while (j < text.size() && IsDigit(text[j])) ++j;
    if (j > i + 1) return text.substr(i + 1, j - i - 1);
  }
  return std::nullopt;
}

}  // namespace

bool CSVReaderStreamingAssets::IsRangeInt() const {
  if (currentPostIndex < 0 || currentPostIndex >= maxPostsPerline) return false;
  const CSVCell& cell = posts[static_cast<size_t>(currentPostIndex)];
  return cell && ContainsRange(*cell);
}

const CSVCell& CSVReaderStreamingAssets::Take(bool outOfBoundsText) {
  if (currentPostIndex < 0 || currentPostIndex >= maxPostsPerline) {
    if (outOfBoundsText)
      Log::Error("Out Of Bounds: currentPostIndex:{0}, posts.length:{1}", currentPostIndex, maxPostsPerline);
    else
      Log::Error("currentPostIndex:{0}, posts.length:{1}", currentPostIndex, maxPostsPerline);
    throw OutOfRangeError("Index was outside the bounds of the array.");
  }
  return posts[static_cast<size_t>(currentPostIndex++)];
}

int32_t CSVReaderStreamingAssets::GetNextInt(int32_t d) {
  const CSVCell& c = Take(false);
  return IsEmpty(c) ? d : StringExt::ToInt(*c);
}

float CSVReaderStreamingAssets::GetNextFloat(float d) {
  const CSVCell& c = Take(false);
  return IsEmpty(c) ? d : StringExt::ToFloat(*c);
}

double CSVReaderStreamingAssets::GetNextDouble(double d) {
  const CSVCell& c = Take(false);
  return IsEmpty(c) ? d : StringExt::ToDouble(*c);
}

double CSVReaderStreamingAssets::GetNextDecimal(double d) { return GetNextDouble(d); }

std::string CSVReaderStreamingAssets::GetNextString(const std::string& d) {
  const CSVCell& c = Take(true);
  return IsEmpty(c) ? d : *c;
}

std::optional<engine::Color> CSVReaderStreamingAssets::GetNextColor(std::optional<engine::Color> d) {
  const CSVCell& c = Take(true);
  if (IsEmpty(c)) return d;
  std::string hex = *c;
  if (hex.size() < 6) hex = std::string(6 - hex.size(), '0') + hex;
  if (hex.size() != 6 && hex.size() != 8) return d;
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto nibble = [](char ch) -> int {
      if (ch >= '0' && ch <= '9') return ch - '0';
      if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
      if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
      return -1;
    };
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return d;
    v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return engine::Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
}

std::string CSVReaderStreamingAssets::GetNextLocalizationKey(const std::string& d, Tabs tab) {
  const CSVCell& c = Take(true);
  std::string result = IsEmpty(c) ? d : *c;
  if (result == d) return result;
  switch (tab) {
    case Tabs::StoreOffers:
      return "StoreOffers/" + result;
    case Tabs::DailyGoals:
      return "DailyGoals/" + result;
    case Tabs::CSV:
      return "CSV/" + result;
  }
  return result;
}

namespace {

std::string TrimPercent(const std::string& cell) {
  size_t a = cell.find_first_not_of('%');
  if (a == std::string::npos) return std::string();
  size_t b = cell.find_last_not_of('%');
  return cell.substr(a, b - a + 1);
}

const std::string& Present(const CSVCell& c) {
  if (!c) throw FormatError("The cell is missing.");
  return *c;
}

}  // namespace

int32_t CSVReaderStreamingAssets::GetNextPercentageInt(int32_t d) {
  std::string t = TrimPercent(Present(Take(false)));
  return t.empty() ? d : StringExt::ToInt(t);
}

double CSVReaderStreamingAssets::GetNextPercentageDouble(double d) {
  std::string t = TrimPercent(Present(Take(false)));
  return t.empty() ? d : StringExt::ToDouble(t);
}

TimeSpan CSVReaderStreamingAssets::GetNextTimeSpan() {
  std::string cell = Present(Take(false));
  for (char& ch : cell) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto number = [](std::optional<std::string_view> digits) -> int64_t {
    return digits ? StringExt::ToLong(std::string(*digits)) : 0;
  };
  int64_t hours = number(NumberBefore(cell, 'h', true));
  int64_t minutes = number(NumberBefore(cell, 'm', true));
  if (hours == 0 && minutes == 0) {
    hours = number(NumberBefore(cell, ':', false));
    minutes = number(NumberAfter(cell, ':'));
  }
  constexpr int64_t kMaxHours = INT64_MAX / TimeSpan::TicksPerHour / 2;
  if (hours > kMaxHours || minutes > kMaxHours)
    throw OutOfRangeError("TimeSpan overflowed because the duration is too long.");
  return TimeSpan(hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute);
}

bool CSVReaderStreamingAssets::GetNextBool(bool valueOnEmpty) {
  std::string cell = Present(Take(false));
  for (char& ch : cell) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (cell == "true" || cell == "yes" || cell == "y") return true;
  return cell.empty() ? valueOnEmpty : false;
}

std::pair<int32_t, int32_t> CSVReaderStreamingAssets::GetNextRangeInt() {
  const CSVCell& c = Take(false);
  if (IsEmpty(c)) return {0, 0};
  size_t dash = c->find('-');
  if (dash == std::string::npos) throw OutOfRangeError("Index was outside the bounds of the array.");
  size_t second = c->find('-', dash + 1);
  std::string a = c->substr(0, dash);
  std::string b = c->substr(dash + 1, second == std::string::npos ? std::string::npos : second - dash - 1);
  return {StringExt::ToInt(a), StringExt::ToInt(b)};
}

CSVDownloader::CSVDownloadInformation::CSVDownloadInformation(const std::vector<std::string>& urls,
                                                              const std::vector<std::string>& savePaths,
                                                              const std::vector<std::string>& displayNames) {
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
  for (const auto* list : {&entries, &other.entries})
    for (const auto& e : *list)
      if (std::find(out.entries.begin(), out.entries.end(), e) == out.entries.end()) out.entries.push_back(e);
  return out;
}

}  // namespace ZarnothUtils

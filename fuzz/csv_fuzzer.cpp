// Runs a table cursor over arbitrary text with every getter. Bad cells end the row action with a
// logged error; nothing may crash or read out of bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Log.h"
#include "foundation/csv/CSVReader.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"

using namespace ZarnothUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  int cells = 1 + (data[0] & 0x7F) % 40;
  std::vector<uint8_t> bytes(data + 1, data + size);
  // With the top bit set every byte is repeated, making a text of tens of kilobytes with runs
  // of one character thousands long: single cells and digit runs of that size are reached
  // without the fuzzer growing its inputs that far.
  if ((data[0] & 0x80) != 0 && !bytes.empty()) {
    const size_t times = std::max<size_t>(1, 40000 / bytes.size());
    std::vector<uint8_t> stretched;
    stretched.reserve(bytes.size() * times);
    for (uint8_t b : bytes) stretched.insert(stretched.end(), times, b);
    bytes = std::move(stretched);
  }
  CSVReaderStreamingAssets cursor("fuzz.csv", cells);
  (void)cursor.RunRows(bytes, [](CSVReaderStreamingAssets& t) {
    int kind = 0;
    while (t.ReadNextLine()) {
      t.IsRowEmpty();
      t.IsFirstPost("id");
      while (!t.EndOfRow()) {
        t.IsRangeInt();
        switch (kind++ % 12) {
          case 0:
            t.GetNextInt();
            break;
          case 1:
            t.GetNextFloat();
            break;
          case 2:
            t.GetNextDouble();
            break;
          case 3:
            t.GetNextString();
            break;
          case 4:
            t.GetNextColor();
            break;
          case 5:
            t.GetNextLocalizationKey();
            break;
          case 6:
            t.GetNextPercentageInt();
            break;
          case 7:
            t.GetNextPercentageDouble();
            break;
          case 8:
            t.GetNextTimeSpan();
            break;
          case 9:
            t.GetNextBool();
            break;
          case 10:
            t.GetNextRangeInt();
            break;
          default:
            t.SkipNext();
            break;
        }
      }
    }
  });
  std::vector<CSVCell> posts(static_cast<size_t>(cells));
  MemoryStream stream(bytes, false);
  CSVReader reader(stream);
  try {
    while (reader.ReadNextLine(posts)) {}
  } catch (const std::exception&) {}
  return 0;
}

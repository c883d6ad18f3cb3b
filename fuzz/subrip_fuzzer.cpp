// Reads arbitrary text as subtitles (a lesson's file comes from the content host). Every block
// kept must be well formed, and looking a time up must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "menus/skillschool/SubRip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SubRipParser parser(text);
  for (const auto& b : parser.blocks()) {
    if (b.index < 1 || !(b.to > b.from) || b.text.empty()) std::abort();
    if (parser.GetBlockAt(b.from).index == 0) std::abort();
  }
  (void)parser.GetBlockAt(-1);
  (void)parser.GetBlockAt(1e12);
  return 0;
}

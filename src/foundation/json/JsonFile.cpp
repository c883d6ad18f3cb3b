#include "foundation/json/JsonFile.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "foundation/json/JsonCheck.h"

namespace ZarnothUtils {

std::vector<uint8_t> JsonFile::TextToFileBytes(std::string_view text) {
  std::vector<uint8_t> out(text.size() + 3);
  out[0] = 0xEF;
  out[1] = 0xBB;
  out[2] = 0xBF;
  std::memcpy(out.data() + 3, text.data(), text.size());
  return out;
}

Json JsonFile::Parse(const std::vector<uint8_t>& bytes) {
  // Counted before parsing: a value nested deeper would be walked on the stack by every
  // recursive operation on it.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (JsonCheck::NestingDepth(text) > JsonCheck::maxDepth) {
    throw std::runtime_error("JSON nests deeper than " + std::to_string(JsonCheck::maxDepth) + " levels");
  }
  // The reader skips a leading byte-order mark.
  return Json::parse(bytes.begin(), bytes.end());
}

}  // namespace ZarnothUtils

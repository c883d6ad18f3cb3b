#include "foundation/json/JsonFile.h"

#include <cstring>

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
    // The reader skips a leading byte-order mark.
    return Json::parse(bytes.begin(), bytes.end());
}

}  // namespace ZarnothUtils

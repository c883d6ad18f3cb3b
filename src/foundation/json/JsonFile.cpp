#include "foundation/json/JsonFile.h"

namespace ZarnothUtils {

std::vector<uint8_t> JsonFile::TextToFileBytes(std::string_view text) {
    std::vector<uint8_t> out(text.size() + 3);
    out[0] = 0xEF;
    out[1] = 0xBB;
    out[2] = 0xBF;
    for (size_t i = 0; i < text.size(); ++i) out[i + 3] = static_cast<uint8_t>(text[i]);
    return out;
}

Json JsonFile::Parse(const std::vector<uint8_t>& bytes) {
    // The reader skips a leading byte-order mark.
    return Json::parse(bytes.begin(), bytes.end());
}

}  // namespace ZarnothUtils

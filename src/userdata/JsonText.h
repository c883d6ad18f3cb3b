#pragma once
// JSON texts written directly, byte for byte as the JSON library's compact dump writes them,
// for the large texts saved on every change (item sections, section files).

#include <cstdint>
#include <string>
#include <string_view>

namespace ZarnNet::Glimra::UserData::JsonText {

// The text as a JSON string, quotes included.
void AppendString(std::string& out, std::string_view text);
void AppendNumber(std::string& out, int64_t value);

}  // namespace ZarnNet::Glimra::UserData::JsonText

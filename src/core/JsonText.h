#pragma once
// JSON text as the content readers take it: a leading byte-order mark skipped, and the fault of
// a malformed text placed by its line, counted in the text itself, and its column. The layers
// above name the file (foundation/json/ContentJson.h raises ContentFormatError with it).
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct JsonTextFault {
  // From 1; 0 when the reader gave no place.
  int line = 0;
  // "column <c>: <the reader's text>", or the reader's text alone when there is no place.
  std::string what;
};

// Fills `out` from the text, or gives the fault and leaves `out` as it was.
std::optional<JsonTextFault> ParseJsonText(std::string_view text, nlohmann::json& out);
std::optional<JsonTextFault> ParseJsonText(std::string_view text, nlohmann::ordered_json& out);

}  // namespace engine

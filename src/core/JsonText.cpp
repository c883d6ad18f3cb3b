#include "core/JsonText.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The line of the reader's error, and "column <c>: <what>", counted in the text itself.
JsonTextFault Where(std::string_view text, const nlohmann::json::parse_error& e) {
  const size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
  int line = 1;
  size_t column = 1;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string what = e.what();
  // The reader's own "[json.exception.parse_error.101] parse error at line 1, column 2: " goes.
  const size_t at = what.find("column");
  const size_t colon = at == std::string::npos ? at : what.find(": ", at);
  if (colon != std::string::npos) what = what.substr(colon + 2);
  return {line, "column " + std::to_string(column) + ": " + what};
}

template <class Json>
std::optional<JsonTextFault> Parse(std::string_view text, Json& out) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  try {
    out = Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return Where(text, e);
  } catch (const nlohmann::json::exception& e) {
    return JsonTextFault{0, e.what()};
  }
  return std::nullopt;
}

}  // namespace

std::optional<JsonTextFault> ParseJsonText(std::string_view text, nlohmann::json& out) { return Parse(text, out); }
std::optional<JsonTextFault> ParseJsonText(std::string_view text, nlohmann::ordered_json& out) {
  return Parse(text, out);
}

}  // namespace engine

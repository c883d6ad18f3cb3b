#include "foundation/json/JsonCheck.h"

#include <nlohmann/json.hpp>

namespace ZarnothUtils::JsonCheck {

int NestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

bool IsJsonValue(std::string_view text) {
  // A raw NUL is never part of JSON text (inside strings it must be escaped).
  if (text.find('\0') != std::string_view::npos) return false;
  if (NestingDepth(text) > maxDepth) return false;
  return nlohmann::json::accept(text.begin(), text.end());
}

}  // namespace ZarnothUtils::JsonCheck

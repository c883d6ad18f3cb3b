#include "level/LevelMeta.h"

namespace {
void RemoveAll(std::string& text, const std::string& marker) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
    text.erase(at, marker.size());
}
}  // namespace

std::string LevelMeta::GetDisplayName() const {
  if (!name) return {};
  std::string text = *name;
  RemoveAll(text, "_easy_");
  RemoveAll(text, "_hard_");
  return text;
}

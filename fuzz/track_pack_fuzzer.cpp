// Reads arbitrary text as a career track-pack list (the backend's answer and the disk cache's
// file, pack id to level ids): only well-formed lists of safe level ids are kept, never a crash.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Log.h"
#include "progression/career/CareerTrackDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& [pack, ids] : CareerTrackDataManager::ParsePackMap(text, "fuzz"))
    for (const auto& id : ids) {
      if (id.empty()) std::abort();
      for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) std::abort();
    }
  return 0;
}

// Level metas come with published levels and lie in the level cache: the reader must refuse bad
// ones with an exception (deep nesting included), never crash, and what it accepts must write
// and read back the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/json/JsonFile.h"
#include "level/manager/LevelMetaJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  LevelMeta meta;
  try {
    meta = LevelMetaJson::Read(ZarnothUtils::JsonFile::Parse(std::vector<uint8_t>(data, data + size)));
  } catch (const std::exception&) {
    return 0;
  }
  const std::string written = LevelMetaJson::Write(meta).dump();
  const std::string again = LevelMetaJson::Write(LevelMetaJson::Read(nlohmann::ordered_json::parse(written))).dump();
  if (again != written) std::abort();
  (void)meta.GetDisplayName();
  return 0;
}

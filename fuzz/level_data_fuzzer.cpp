// Level data files come from other players: the reader must refuse bad ones with an exception,
// never crash, and what it accepts must write and read back the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Log.h"
#include "level/LevelDataFormat.h"
#include "race/replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    Replay::InstallLevelCodec();
    return true;
  }();
  (void)ready;
  const std::vector<uint8_t> bytes(data, data + size);
  std::shared_ptr<LevelData> level;
  try {
    level = LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
  } catch (const std::exception&) {
    return 0;
  }
  const std::vector<uint8_t> written = LevelDataFormat::Write(*level);
  auto again = LevelDataFormat::Read(std::make_shared<LevelMeta>(), written);
  if (LevelDataFormat::Write(*again) != written) std::abort();

  // The curve queries on whatever the file held.
  TrackData& t = *level->trackData;
  const float total = t.totalTrackLength();
  if (total > 0 && total < 4000 && t.points.size() < 2000 && t.laps < 50) {
    for (float x = -1; x < total + 2; x += total / 16 + 0.1f) {
      (void)t.GetElevation(x);
      (void)t.GetMaterial(x);
      (void)t.GetTrackPointLeftOfPos(x);
    }
    t.cachedHeightsStep = 1.0f;
    try {
      t.RebuildCache(0, total);
      t.GenerateTrackMaterialMap(2);
      for (float x = -5; x < total + 5; x += 3.7f) (void)t.GetMaterialProportions(x);
      (void)t.GetCachedElevation(total / 2);
    } catch (const std::exception&) {}
  }
  return 0;
}

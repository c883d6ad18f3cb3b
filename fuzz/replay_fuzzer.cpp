// Replays come from other players (highscores, duels, level files): the reader must refuse bad
// ones with an exception, never crash, and a replay it accepts must write stably.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Log.h"
#include "race/replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    Replay r(bytes, 0.0f);
    const Replay::Header& h = r.header;
    const bool finite =
        std::isfinite(h.secondsPerFrame) && std::isfinite(h.finishTime) && std::isfinite(h.distanceTraveled);
    const std::vector<uint8_t> once = r.Serialize();
    if (finite) {
      Replay back(once, 0.0f);
      if (back.Serialize() != once) std::abort();
    }
    PlayerSnapshot blend;
    if (r.snapshots.size() >= 2) blend.Interpolate(r.snapshots[0], r.snapshots[1], 0.5f);
  } catch (const std::exception&) {}
  return 0;
}

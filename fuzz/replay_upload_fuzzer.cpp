// Highscore uploads come from anyone: the byte-level replay reader glimra-server checks them with
// must refuse bad bytes with an exception, never crash or build more than its limits allow, and
// a replay it accepts must write back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <vector>

#include "foundation/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    replayfile::Content run = replayfile::Read(std::span<const uint8_t>(data, size), {54000, 216000});
    if (run.snapshots.size() > 54000) std::abort();
    // Written again it reads back to the same bytes (version 1's whip repair aside).
    if (run.header.versionNumber < 2) return 0;
    const std::vector<uint8_t> again = replayfile::Write(run);
    replayfile::Content back = replayfile::Read(again);
    if (replayfile::Write(back) != again) std::abort();
  } catch (const std::exception&) {}
  return 0;
}

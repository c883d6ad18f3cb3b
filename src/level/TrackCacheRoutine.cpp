// The frame-sliced height cache build: 20 units of track a frame.

#include <algorithm>

#include "core/Routine.h"
#include "level/TrackData.h"

engine::Routine TrackData::BuildCacheRoutine(float step) {
  ResetCacheForBuild(step);
  const float total = totalTrackLength();
  float chunkStart = 0.0f;
  float chunkEnd = 20.0f;
  while (chunkStart < total) {
    chunkEnd = std::min(chunkEnd, total);
    RebuildCache(chunkStart, chunkEnd);
    chunkStart = chunkEnd;
    chunkEnd += 20.0f;
    co_await engine::NextFrame{};
  }
}

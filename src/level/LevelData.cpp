/*
 * Holds a level's meta, track data and replays, orders the replays, and derives lap line positions
 * and a seed from them. A copied level shares the meta but gets its own TrackData, so
 * original.trackData must not be null.
 */
#include "level/LevelData.h"

#include <algorithm>

LevelData::LevelData(std::shared_ptr<LevelMeta> meta_)
    : meta(std::move(meta_)), trackData(std::make_unique<TrackData>()) {}

LevelData::LevelData(const LevelData& original)
    : meta(original.meta), trackData(std::make_unique<TrackData>(*original.trackData)), replays(original.replays) {}

namespace {
// 0: a finished run with a finish time; 1: an unfinished run that got somewhere; 2: anything else.
int RankClass(const LevelReplay* r) {
  if (r == nullptr) return 2;
  if (r->didFinish()) return r->finishTime() > 0.0f ? 0 : 2;
  return (r->distanceTraveled() > 0.0f && r->finishTime() > 0.0f) ? 1 : 2;
}
}  // namespace

bool LevelData::ReplayRanksBefore(const LevelReplay* a, const LevelReplay* b) {
  const int ca = RankClass(a), cb = RankClass(b);
  if (ca != cb) return ca < cb;
  // Null replays are always class 2, so the pointers dereferenced here and below are valid.
  if (ca == 0) return a->finishTime() < b->finishTime();
  if (ca == 1) return a->distanceTraveled() < b->distanceTraveled();
  return false;
}

void LevelData::SortReplays() {
  std::stable_sort(replays.begin(), replays.end(), [](const LevelReplayRef& a, const LevelReplayRef& b) {
    return ReplayRanksBefore(a.get(), b.get());
  });
}

float LevelData::GetNextLapLinePositionX(int completedLaps) const {
  if (completedLaps == -1) return startLinePosition();
  // Completed laps 1, lead-in 100, lap length 500 and offset 10 give 100 + 500 * 2 + 10 = 1110.
  return trackData->startExtentLength() + trackData->lapLength() * static_cast<float>(completedLaps + 1) +
         trackData->lapOffset;
}

uint32_t LevelData::seed() const {
  // 32-bit FNV-1a over the name's bytes; a level without a name yields this starting value.
  uint32_t h = 2166136261u;
  if (meta && meta->name) {
    for (unsigned char c : *meta->name) {
      h ^= c;
      h *= 16777619u;
    }
  }
  return h;
}
